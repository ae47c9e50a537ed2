// A runnable stand-in: the Android version a test runs as (not a constant, so
// the code under test keeps both branches).
package android.os;
public class Build {
    public static class VERSION { public static int SDK_INT = 36; }
}
