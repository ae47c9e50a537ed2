// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.net;
public abstract class Uri {
    public static Uri parse(String uriString) { return null; }
    public abstract String getHost();
    public abstract String getScheme();
}
