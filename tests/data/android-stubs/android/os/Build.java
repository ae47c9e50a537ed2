// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.os;
public class Build {
    public static class VERSION { public static final int SDK_INT = 0; }
}
