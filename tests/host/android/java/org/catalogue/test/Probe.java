package org.catalogue.test;

/** What the bridge's own tests call: overloads, strings, results and failures of each kind. */
public class Probe {
    public static String last = "";
    public static final String NON_BMP = "a\uD83D\uDDE1 b";
    public static final String WITH_NUL = "a\u0000b";
    public static final String LONE_SURROGATE = "a\uD83D";
    public static String nothing = null;
    public static final Object NOT_A_STRING = Integer.valueOf(1);
    public static int count = 0;
    public String perObject = "";

    private final String name;

    public Probe() {
        this("none");
    }

    public Probe(String name) {
        this.name = name;
    }

    public Probe(int n) {
        this("int " + n);
    }

    public static void take(String s) { last = "String " + Phone.escape(s); }
    public static void take(CharSequence s) { last = "CharSequence " + s; }
    public static void take(Object o) { last = "Object " + o; }
    public static void take(int i) { last = "int " + i; }
    public static void take(boolean b) { last = "boolean " + b; }
    public static void take(Probe p) { last = "Probe " + (p == null ? "null" : p.name); }
    public static void takeChars(CharSequence s) { last = "CharSequence " + s; }
    public static void takeObject(Object o) { last = "Object " + o.getClass().getName(); }
    public static void takeRunnable(Runnable r) { last = "Runnable " + r.getClass().getName(); }
    public static void both(CharSequence a, Object b) {}
    public static void both(Object a, CharSequence b) {}
    public static void pair(String a, int b, boolean c, Probe d) { last = a + " " + b + " " + c + " " + d.name; }

    public static Probe make(String name) { return new Probe(name); }
    public static Probe none() { return null; }
    public static long big() { return 1L << 40; }
    public static void fail(String message) { throw new IllegalStateException(message); }
    public static void failQuietly() { throw new UnsupportedOperationException(); }

    public String name() { return name; }
    public Probe self() { return this; }
    public double half(int n) { return n / 2.0; }
    public void rename(String s) { last = name + " -> " + s; }

    @Override
    public String toString() {
        return "Probe(" + name + ")";
    }

    /** Inherits every method above and adds an interface. */
    public static class Sub extends Probe implements Runnable {
        public Sub() {
            super("sub");
        }

        @Override
        public void run() {}
    }

    public abstract static class Abstract {
        public Abstract() {}
    }

    /** Its static initialiser fails, on the first use of a member. */
    public static class BrokenInit {
        public static String value = "never";

        static {
            boom();
        }

        static void boom() {
            throw new IllegalStateException("initialiser failed");
        }
    }
}
