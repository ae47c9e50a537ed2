package snuggle.test;

// A host whose every method throws.
public class ThrowingHost {
    private static int calls = 0;

    public static void loadAd(int kind) { ++calls; throw new IllegalStateException("no network"); }
    public static void showAd(int kind) { ++calls; throw new RuntimeException("boom"); }
    public static void hideAd(int kind) { ++calls; throw new Error("worse"); }
    public static String getUniqueID() { ++calls; throw new SecurityException("not allowed"); }

    public static String calls() { return Integer.toString(calls); }
}
