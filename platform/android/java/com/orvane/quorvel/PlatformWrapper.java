package com.orvane.quorvel;

import java.util.Calendar;

/**
 * The Java half of the game's platform bridge. The native library calls the
 * static methods below by name and signature, so neither may change; each
 * hands the call to the installed {@link PlatformServices}. Without services
 * the calls do nothing, the questions answer false and the day is 1.
 *
 * The services report finished sign-ins and posts through the {@code on...}
 * methods, which move the answer onto the game's thread before entering the
 * native library.
 */
public final class PlatformWrapper {
    private static volatile PlatformServices services;

    private PlatformWrapper() {}

    public static void setServices(PlatformServices s) {
        services = s;
    }

    public static PlatformServices getServices() {
        return services;
    }

    // --- called by the native library ---------------------------------------

    public static void logEvent(String name) {
        PlatformServices s = services;
        if (s != null) s.logEvent(name);
    }

    public static void logEvent(String name, boolean timed) {
        PlatformServices s = services;
        if (s != null) s.logEvent(name, timed);
    }

    public static void logEvent(String name, String key, String value) {
        PlatformServices s = services;
        if (s != null) s.logEvent(name, key, value);
    }

    public static void logEvent(String name, String key, String value, boolean timed) {
        PlatformServices s = services;
        if (s != null) s.logEvent(name, key, value, timed);
    }

    public static void endTimedEvent(String name) {
        PlatformServices s = services;
        if (s != null) s.endTimedEvent(name);
    }

    public static void endTimedEvent(String name, String key, String value) {
        PlatformServices s = services;
        if (s != null) s.endTimedEvent(name, key, value);
    }

    public static void submitAchievement(int value, String id) {
        PlatformServices s = services;
        if (s != null) s.submitAchievement(value, id);
    }

    public static void submitScore(int score, String id) {
        PlatformServices s = services;
        if (s != null) s.submitScore(score, id);
    }

    public static void showLeaderboard(String id) {
        PlatformServices s = services;
        if (s != null) s.showLeaderboard(id);
    }

    public static void showAchievements() {
        PlatformServices s = services;
        if (s != null) s.showAchievements();
    }

    public static boolean isFacebookLoggedIn(boolean login) {
        PlatformServices s = services;
        return s != null && s.isFacebookLoggedIn(login);
    }

    public static boolean isVkLoggedIn(boolean login) {
        PlatformServices s = services;
        return s != null && s.isVkLoggedIn(login);
    }

    public static boolean isTwitterLoggedIn(boolean login) {
        PlatformServices s = services;
        return s != null && s.isTwitterLoggedIn(login);
    }

    public static boolean isGPlusLoggedIn(boolean login) {
        PlatformServices s = services;
        return s != null && s.isGPlusLoggedIn(login);
    }

    public static void postToTwitter(String text) {
        PlatformServices s = services;
        if (s != null) s.postToTwitter(text);
    }

    public static void shareOnGPlus(String text) {
        PlatformServices s = services;
        if (s != null) s.shareOnGPlus(text);
    }

    public static void showRateAlert() {
        PlatformServices s = services;
        if (s != null) s.showRateAlert();
    }

    public static void showReviewView() {
        PlatformServices s = services;
        if (s != null) s.showReviewView();
    }

    public static void openURL(String url) {
        PlatformServices s = services;
        if (s != null) s.openURL(url);
    }

    public static boolean isNight() {
        PlatformServices s = services;
        return s != null && s.isNight();
    }

    public static int getCurrentDay() {
        PlatformServices s = services;
        return s != null ? s.getCurrentDay() : 1;
    }

    // --- answers of the services, on any thread -------------------------------

    public static void onFacebookLogin(final String token) {
        post(new Runnable() { public void run() { facebookDidLogin(token); } });
    }

    public static void onVkontakteLogin(final String token, final String userId) {
        post(new Runnable() { public void run() { vkontakteDidLogin(token, userId); } });
    }

    public static void onTwitterLogin(final String token, final String userId) {
        post(new Runnable() { public void run() { twitterDidLogin(token, userId); } });
    }

    public static void onTwitterPost() {
        post(new Runnable() { public void run() { twitterDidPostNative(); } });
    }

    public static void onGooglePlusLogin() {
        post(new Runnable() { public void run() { googlePlusDidLoginNative(); } });
    }

    public static void onGooglePlusPost() {
        post(new Runnable() { public void run() { googlePlusDidPostNative(); } });
    }

    private static void post(Runnable work) {
        PlatformServices s = services;
        if (s != null) s.runOnGameThread(work);
    }

    // --- the local time, as the game counts it ---------------------------------

    /** 22:00 to 05:59 counts as night. */
    public static boolean isNightAt(Calendar local) {
        int hour = local.get(Calendar.HOUR_OF_DAY);
        return hour >= 22 || hour < 6;
    }

    /** Days since 1970-01-01 of the local calendar date. */
    public static int dayNumberAt(Calendar local) {
        long localMillis = local.getTimeInMillis() + local.get(Calendar.ZONE_OFFSET) + local.get(Calendar.DST_OFFSET);
        return (int) Math.floorDiv(localMillis, 86400000L);
    }

    // --- the native library ----------------------------------------------------
    // Implemented by the game; entered only on the game's thread.

    private static native void facebookDidLogin(String token);
    private static native void vkontakteDidLogin(String token, String userId);
    private static native void twitterDidLogin(String token, String userId);
    private static native void twitterDidPostNative();
    private static native void googlePlusDidLoginNative();
    private static native void googlePlusDidPostNative();
}
