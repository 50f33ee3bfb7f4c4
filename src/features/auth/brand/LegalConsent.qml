import QtQuick
import Morvelta

// "By creating an account you agree to the {terms} and the {privacy}." with the two
// names as links to the service's web pages. Each link is a stop of the Tab chain: the
// focused one is drawn on a tint, and Enter or Space opens it.
Text {
    id: consent
    objectName: "legalConsent"
    property string focusedLink: ""
    readonly property color linkTone: ThemeService.dark ? "#379683" : "#124E4A"

    width: parent ? parent.width : 300
    text: BrandKit.consentHtml(AppTranslations.revision, focusedLink, linkTone, Qt.rgba(linkTone.r, linkTone.g, linkTone.b, 0.2))
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    font.family: AppTheme.fontFamily
    font.pixelSize: 13
    lineHeight: 1.5
    color: AppColors.muted
    onLinkActivated: link => consent.open(link)

    function open(link) { Launch.page(SessionService.pageUrl(link)) }

    HoverHandler {
        cursorShape: consent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    Repeater {
        // Each link carries what its focus and its keys do to the text.
        model: BrandKit.consentLinks(AppTranslations.revision).map(l => ({
            link: l,
            focused: on => {
                if (on)
                    consent.focusedLink = l
                else if (consent.focusedLink === l)
                    consent.focusedLink = ""
            },
            open: () => consent.open(l)
        }))
        delegate: Item {
            required property var modelData
            objectName: "consentLink_" + modelData.link
            activeFocusOnTab: true
            onActiveFocusChanged: modelData.focused(activeFocus)
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
                    return
                event.accepted = true
                modelData.open()
            }
        }
    }
}
