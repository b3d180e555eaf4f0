package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
import android.view.View;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}
    public void onBackPressed() {}
    public final void runOnUiThread(Runnable action) { throw new UnsupportedOperationException(); }
    public void startActivity(Intent intent) { throw new UnsupportedOperationException(); }
    public void setContentView(View view) { throw new UnsupportedOperationException(); }
    public void finish() { throw new UnsupportedOperationException(); }
    public boolean isFinishing() { throw new UnsupportedOperationException(); }
}
