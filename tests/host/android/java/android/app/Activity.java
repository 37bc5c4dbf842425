package android.app;

import android.content.Context;
import android.content.Intent;
import org.catalogue.test.Phone;

/** Test double: an activity of the given package; what it starts goes to the phone's record. */
public class Activity extends Context {
    private final String packageName;

    public Activity(String packageName) {
        this.packageName = packageName;
    }

    @Override
    public String getPackageName() {
        return packageName;
    }

    @Override
    public void startActivity(Intent intent) {
        Phone.start(intent);
    }
}
