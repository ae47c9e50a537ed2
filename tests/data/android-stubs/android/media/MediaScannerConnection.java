// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.media;
import android.content.Context;
public class MediaScannerConnection {
    public interface OnScanCompletedListener { void onScanCompleted(String path, android.net.Uri uri); }
    public static void scanFile(Context context, String[] paths, String[] mimeTypes, OnScanCompletedListener callback) {}
}
