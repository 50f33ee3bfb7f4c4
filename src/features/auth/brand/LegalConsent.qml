import QtQuick
import Morvelta

// "By creating an account you agree to the {terms} and the {privacy}." with the two
// names as links to the service's web pages.
Text {
    id: consent
    objectName: "legalConsent"
    width: parent ? parent.width : 300
    text: BrandKit.consentHtml(AppTranslations.revision)
    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    font.family: AppTheme.fontFamily
    font.pixelSize: 13
    lineHeight: 1.5
    color: AppColors.muted
    linkColor: ThemeService.dark ? "#379683" : "#124E4A"
    onLinkActivated: link => Launch.page(SessionService.pageUrl(link))

    HoverHandler {
        cursorShape: consent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
