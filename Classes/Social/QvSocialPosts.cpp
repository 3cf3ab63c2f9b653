/*
 * Builds each form body by chaining field after field, with the share text first and the
 * configured links after it.
 */
#include "QvSocialPosts.h"

#include "QvFormBody.h"

std::string QvSocialPosts::facebookFeedBody(const std::string& text, const std::string& description,
                                            const QvSocialConfig& config) {
    return QvFormBody()
        .add("message", text)
        .add("picture", config.pictureLink)
        .add("caption", "Quorvel")
        .add("description", description)
        .add("link", config.storeLink)
        .add("name", "Quorvel")
        .str();
}

std::string QvSocialPosts::vkontakteWallPostBody(const std::string& text,
                                                 const QvSocialConfig& config) {
    // Photo and store link travel as one value with the comma inside it, not as two fields.
    return QvFormBody()
        .add("message", text)
        .add("attachments", config.vkPhotoAttachment + "," + config.storeLink)
        .str();
}
