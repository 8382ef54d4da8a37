#pragma once

#include <functional>

#include "vdhost/message_control.h"

namespace vdhost {

class TlkdrvLibrary;

// The host's side of the line library's notices: the message control (wmsg1) the library posts
// them to, its registration with the library, and what each notice does. The view shows the
// percentage and the file name the library names; afterNotice then lets the run take what is
// pending, the only chance for Cancel, a close attempt or a stop signal to reach a long transfer.
class LineSession {
  public:
    LineSession(TlkdrvLibrary& library, NoticeView& view, std::function<void()> afterNotice);

    // Names the message control to the library: once, at start-up, once the window is shown.
    void registerWithLibrary();

  private:
    TlkdrvLibrary& library_;
    MessageControl wmsg1_;
};

}  // namespace vdhost
