package android.webkit;

import java.util.Map;

/** Test double: the system's types of a few extensions; the game's own are not among them. */
public final class MimeTypeMap {
    private static final MimeTypeMap SINGLETON = new MimeTypeMap();
    private static final Map<String, String> TYPES =
            Map.of("gif", "image/gif", "png", "image/png", "txt", "text/plain");

    private MimeTypeMap() {}

    public static MimeTypeMap getSingleton() {
        return SINGLETON;
    }

    public String getMimeTypeFromExtension(String extension) {
        return TYPES.get(extension);
    }
}
