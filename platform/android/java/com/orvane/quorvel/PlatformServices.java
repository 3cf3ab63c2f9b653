package com.orvane.quorvel;

/**
 * The Android services behind the game's bridge: analytics, the game service,
 * the social networks, rating, links and the local time. The application
 * implements this with the SDKs it ships and installs it with
 * {@link PlatformWrapper#setServices} before the game's library starts; the
 * bridge class itself needs nothing of the Android SDK.
 *
 * The methods mirror the static methods of {@link PlatformWrapper} one to one
 * and are called on the game's thread. Long work (a sign-in dialog, a post)
 * is started here and finished later: the application then reports back
 * through {@code PlatformWrapper.onFacebookLogin} and its siblings.
 */
public interface PlatformServices {
    void logEvent(String name);
    /** Starts a timed event; {@code timed} is always true. */
    void logEvent(String name, boolean timed);
    void logEvent(String name, String key, String value);
    void logEvent(String name, String key, String value, boolean timed);
    void endTimedEvent(String name);
    void endTimedEvent(String name, String key, String value);

    /** {@code value} is a percentage (100 = unlocked) or a running count, also above 100. */
    void submitAchievement(int value, String id);
    void submitScore(int score, String id);
    void showLeaderboard(String id);
    void showAchievements();

    /**
     * Whether the player is signed in to the network; with {@code login} the
     * sign-in starts when needed and its success is reported later.
     */
    boolean isFacebookLoggedIn(boolean login);
    boolean isVkLoggedIn(boolean login);
    boolean isTwitterLoggedIn(boolean login);
    boolean isGPlusLoggedIn(boolean login);
    void postToTwitter(String text);
    void shareOnGPlus(String text);

    void showRateAlert();
    void showReviewView();
    void openURL(String url);

    /** {@link PlatformWrapper#isNightAt} gives the game's usual answer. */
    boolean isNight();
    /** Any serial day number; the game only compares days for equality. */
    int getCurrentDay();

    /**
     * Runs {@code work} on the game's (rendering) thread, the only thread the
     * native library may be entered on; for example through the GL view's
     * queueEvent.
     */
    void runOnGameThread(Runnable work);
}
