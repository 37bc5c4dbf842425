package android.content;

/** Test double: the two calls the opener makes of a context. */
public abstract class Context {
    public abstract String getPackageName();

    public abstract void startActivity(Intent intent);
}
