/*
 * Puts each share address together by plain concatenation, percent-encoding the text and the store
 * link so that an & or # inside them cannot cut a parameter short.
 */
#include "QvWebShare.h"

#include "QvFormBody.h"

std::string QvWebShare::url(SocialNetwork network, const std::string& text,
                            const QvSocialConfig& config) {
    switch (network) {
        case SocialNetwork::Twitter:
            return "https://twitter.com/intent/tweet?text=" + QvPercentEncode(text) +
                   "&url=" + QvPercentEncode(config.storeLink);
        case SocialNetwork::Facebook:
            // The sharer takes the link; the text goes as the suggested quote.
            return "https://www.facebook.com/sharer/sharer.php?u=" +
                   QvPercentEncode(config.storeLink) + "&quote=" + QvPercentEncode(text);
        case SocialNetwork::Vkontakte:
            return "https://vk.com/share.php?url=" + QvPercentEncode(config.storeLink) +
                   "&title=" + QvPercentEncode(text);
        // Falls to the empty return below, which a caller takes as no page to open.
        case SocialNetwork::GooglePlus:
            break;
    }
    return {};
}
