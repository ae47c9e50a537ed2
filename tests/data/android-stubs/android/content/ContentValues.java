// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.content;
public final class ContentValues {
    public void put(String key, String value) {}
    public void put(String key, Integer value) {}
    public void clear() {}
}
