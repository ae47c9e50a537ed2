// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.os;
public class Environment {
    public static final String DIRECTORY_PICTURES = "Pictures";
    @Deprecated public static java.io.File getExternalStoragePublicDirectory(String type) { return null; }
}
