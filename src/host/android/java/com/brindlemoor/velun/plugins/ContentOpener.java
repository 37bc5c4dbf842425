package com.brindlemoor.velun.plugins;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.webkit.MimeTypeMap;
import androidx.core.content.FileProvider;
import java.io.File;
import java.util.Locale;

/**
 * Opens a file with the app registered for its type. Since Android 7 a file
 * handed to another app must go as a content URI with a read grant (a file://
 * URI ends the sender with FileUriExposedException), so the file is served by
 * the app's file provider, whose authority is the package name + ".files".
 */
public final class ContentOpener {
    static final String AUTHORITY_SUFFIX = ".files";
    static final String ANY_TYPE = "application/octet-stream";

    private ContentOpener() {}

    /**
     * Starts the viewer for the file at {@code path}. Throws what starting it
     * throws, such as ActivityNotFoundException when no app takes the type.
     */
    public static void OpenContent(Activity activity, String path) {
        if (activity == null) {
            throw new IllegalStateException("no activity in front to open " + path + " from");
        }
        File file = new File(path);
        Uri uri = FileProvider.getUriForFile(
                activity, activity.getPackageName() + AUTHORITY_SUFFIX, file);
        Intent intent = new Intent(Intent.ACTION_VIEW);
        intent.setDataAndType(uri, typeOf(file.getName()));
        intent.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        activity.startActivity(intent);
    }

    /** The MIME type the system knows for the extension, else any type. */
    static String typeOf(String name) {
        int dot = name.lastIndexOf('.');
        if (dot < 0 || dot == name.length() - 1) {
            return ANY_TYPE;
        }
        String type = MimeTypeMap.getSingleton()
                .getMimeTypeFromExtension(name.substring(dot + 1).toLowerCase(Locale.ROOT));
        return type != null ? type : ANY_TYPE;
    }
}
