import QtQuick
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Widgets

/// Opens the cast remote sheet of the running cast: its title, "Open player" and Disconnect. The
/// playing-on-TV indicators each hold one.
QtObject {
    id: root

    property Component body: Component {
        CastRemoteMenuBody {
            title: CastService.playbackTitle
        }
    }

    /// Nothing unless a cast runs and no player page is shown.
    function open() {
        if (!CastService.showGlobalBanner)
            return;
        UiKit.showDraggableAppSheet(root.body, S.castPlayingOn(CastService.deviceName), { intrinsicHeight: true, style: SheetRequest.Compact, intrinsicContentPadding: 0 });
    }
}
