// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.content.pm;
public abstract class PackageManager {
    public static final int PERMISSION_GRANTED = 0;
}
