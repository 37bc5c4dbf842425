package android.content;

import android.net.Uri;
import java.util.Map;
import java.util.TreeMap;

/**
 * Test double of the intent: the members the scripts and the opener use, with
 * the overloads that make a bridge choose (putExtra). Each member sits on lines
 * marked "drop:NAME", which the build removes to make the variant that lacks it.
 */
public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND"; // drop:ACTION_SEND
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT"; // drop:EXTRA_TEXT
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

    private String action;
    private String type;
    private Uri data;
    private int flags;
    private final Map<String, String> extras = new TreeMap<>();
    private Intent target;

    public Intent() {} // drop:<init>

    public Intent(String action) {
        this.action = action;
    }

    public Intent setAction(String action) { this.action = action; return this; } // drop:setAction
    public Intent setType(String type) { this.type = type; return this; } // drop:setType

    public Intent setDataAndType(Uri data, String type) {
        this.data = data;
        this.type = type;
        return this;
    }

    public Intent addFlags(int flags) {
        this.flags |= flags;
        return this;
    }

    public Intent putExtra(String name, String value) { return put(name, "String:" + value); } // drop:putExtra
    public Intent putExtra(String name, CharSequence value) { return put(name, "CharSequence:" + value); } // drop:putExtra
    public Intent putExtra(String name, boolean value) { return put(name, "boolean:" + value); } // drop:putExtra
    public Intent putExtra(String name, int value) { return put(name, "int:" + value); } // drop:putExtra

    private Intent put(String name, String value) {
        extras.put(name, value);
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) { // drop:createChooser
        Intent chooser = new Intent(ACTION_CHOOSER); // drop:createChooser
        chooser.target = target; // drop:createChooser
        chooser.extras.put(EXTRA_TITLE, title.toString()); // drop:createChooser
        return chooser; // drop:createChooser
    } // drop:createChooser

    public String getAction() {
        return action;
    }

    public String getType() {
        return type;
    }

    /** The intent a chooser offers, or null. */
    public Intent getTarget() {
        return target;
    }

    @Override
    public String toString() {
        StringBuilder s = new StringBuilder("Intent { act=" + action);
        if (type != null) {
            s.append(" typ=").append(type);
        }
        if (data != null) {
            s.append(" dat=").append(data);
        }
        if (flags != 0) {
            s.append(" flg=0x").append(Integer.toHexString(flags));
        }
        if (!extras.isEmpty()) {
            s.append(" extras=").append(extras);
        }
        if (target != null) {
            s.append(" target=").append(target);
        }
        return s.append(" }").toString();
    }
}
