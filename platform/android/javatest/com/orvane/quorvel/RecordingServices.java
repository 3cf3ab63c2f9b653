package com.orvane.quorvel;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Services for tests without a phone: every call is written down as one line,
 * "method(parameter types)|argument|argument", and the questions answer what
 * the test set. Work for the game's thread runs at once, on the caller's
 * thread. An argument equal to {@link #THROW} makes the call throw, to see
 * that a failing service does not break the game.
 */
public final class RecordingServices implements PlatformServices {
    public static final String THROW = "!throw";

    private final List<String> calls = new ArrayList<String>();
    private final Map<String, Boolean> answers = new HashMap<String, Boolean>();
    private boolean night;
    private int day = 1;

    /** Installs a fresh recorder as the bridge's services and returns it. */
    public static RecordingServices install() {
        RecordingServices r = new RecordingServices();
        PlatformWrapper.setServices(r);
        return r;
    }

    /** Links the game's natives; a test executable provides them as a built-in library. */
    public static void loadGameLibrary() {
        System.loadLibrary("quorvel");
    }

    private static RecordingServices current() {
        return (RecordingServices) PlatformWrapper.getServices();
    }

    /** The calls since the last take, one a line, and forgets them. */
    public static String takeCalls() {
        RecordingServices r = current();
        StringBuilder out = new StringBuilder();
        for (String c : r.calls) out.append(c).append('\n');
        r.calls.clear();
        return out.toString();
    }

    /** What the sign-in question {@code method} ("isVkLoggedIn", ...) answers. */
    public static void setAnswer(String method, boolean answer) {
        current().answers.put(method, answer);
    }

    public static void setNight(boolean night) {
        current().night = night;
    }

    public static void setDay(int day) {
        current().day = day;
    }

    private void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (Object a : args) {
            if (THROW.equals(a)) throw new IllegalStateException("service failure asked by the test");
            line.append('|').append(a);
        }
        calls.add(line.toString());
    }

    private boolean answer(String method, boolean login) {
        record(method + "(boolean)", login);
        Boolean a = answers.get(method);
        return a != null && a;
    }

    @Override public void logEvent(String name) { record("logEvent(String)", name); }
    @Override public void logEvent(String name, boolean timed) { record("logEvent(String,boolean)", name, timed); }
    @Override public void logEvent(String name, String key, String value) {
        record("logEvent(String,String,String)", name, key, value);
    }
    @Override public void logEvent(String name, String key, String value, boolean timed) {
        record("logEvent(String,String,String,boolean)", name, key, value, timed);
    }
    @Override public void endTimedEvent(String name) { record("endTimedEvent(String)", name); }
    @Override public void endTimedEvent(String name, String key, String value) {
        record("endTimedEvent(String,String,String)", name, key, value);
    }
    @Override public void submitAchievement(int value, String id) { record("submitAchievement(int,String)", value, id); }
    @Override public void submitScore(int score, String id) { record("submitScore(int,String)", score, id); }
    @Override public void showLeaderboard(String id) { record("showLeaderboard(String)", id); }
    @Override public void showAchievements() { record("showAchievements()"); }
    @Override public boolean isFacebookLoggedIn(boolean login) { return answer("isFacebookLoggedIn", login); }
    @Override public boolean isVkLoggedIn(boolean login) { return answer("isVkLoggedIn", login); }
    @Override public boolean isTwitterLoggedIn(boolean login) { return answer("isTwitterLoggedIn", login); }
    @Override public boolean isGPlusLoggedIn(boolean login) { return answer("isGPlusLoggedIn", login); }
    @Override public void postToTwitter(String text) { record("postToTwitter(String)", text); }
    @Override public void shareOnGPlus(String text) { record("shareOnGPlus(String)", text); }
    @Override public void showRateAlert() { record("showRateAlert()"); }
    @Override public void showReviewView() { record("showReviewView()"); }
    @Override public void openURL(String url) { record("openURL(String)", url); }
    @Override public boolean isNight() { record("isNight()"); return night; }
    @Override public int getCurrentDay() { record("getCurrentDay()"); return day; }
    @Override public void runOnGameThread(Runnable work) { work.run(); }
}
