package snuggle.test;

// A host without getUniqueID, and with a showAd of the wrong signature.
public class BareHost {
    private static final StringBuilder calls = new StringBuilder();

    public static void loadAd(int kind) { calls.append("loadAd(").append(kind).append(");"); }
    public static void showAd(long kind) { calls.append("showAd(long);"); }
    public static void hideAd(int kind) { calls.append("hideAd(").append(kind).append(");"); }

    public static String calls() { return calls.toString(); }
}
