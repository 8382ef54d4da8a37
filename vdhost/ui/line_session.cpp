/*
 * Connects the line library's notices to the view. Each notice is handled first and afterNotice
 * runs second, so the view is up to date before pending events are taken. The view is held by
 * reference and must outlive the session.
 */
#include "line_session.h"

#include <utility>

#include "vdhost/tlkdrv_library.h"

namespace vdhost {

LineSession::LineSession(TlkdrvLibrary& library, NoticeView& view,
                         std::function<void()> afterNotice)
    : library_(library),
      wmsg1_([this, &view, afterNotice = std::move(afterNotice)](std::int32_t message,
                                                                 std::int32_t value) {
          handleLineNotice(message, value, library_, view);
          if (afterNotice) {
              afterNotice();
          }
      }) {}

void LineSession::registerWithLibrary() {
    library_.hst_sethwnd(wmsg1_.windowHandle(), progressMessage);
}

}  // namespace vdhost
