package androidx.core.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;
import org.catalogue.test.Phone;

/** Test double: serves the files below the phone's storage folder, and nothing else. */
public class FileProvider {
    public static Uri getUriForFile(Context context, String authority, File file) {
        String root = Phone.storage + "/";
        String path = file.getPath();
        if (Phone.storage.isEmpty() || !path.startsWith(root)) {
            throw new IllegalArgumentException("Failed to find configured root that contains " + path);
        }
        Phone.note("served " + path);
        return Uri.parse("content://" + authority + "/storage/" + Uri.encode(path.substring(root.length())));
    }
}
