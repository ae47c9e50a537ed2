package snuggle.test;

// A host activity with every method the ads bridge calls; it writes down each call.
public class GoodHost {
    private static final StringBuilder calls = new StringBuilder();

    public static void loadAd(int kind) { calls.append("loadAd(").append(kind).append(");"); }
    public static void showAd(int kind) { calls.append("showAd(").append(kind).append(");"); }
    public static void hideAd(int kind) { calls.append("hideAd(").append(kind).append(");"); }
    public static String getUniqueID() { calls.append("getUniqueID;"); return "device-42"; }

    public static String calls() { return calls.toString(); }
}
