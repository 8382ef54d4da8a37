#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sendrik/code_page.h"
#include "sendrik/list_file_reader.h"

namespace sendrik {

// How a list file's text is read when no byte-order mark says it: the
// setting Encoding of section "LIST" in Sendrik.INI.
enum class ListEncoding {
    Auto,  // UTF-8 when every line is valid UTF-8, code page 949 otherwise
    Utf8,
    Cp949,  // what a Korean spreadsheet program exports as CSV
};

// "auto", "utf-8" or "utf8", "cp949", "949" or "euc-kr", in any letter case;
// throws ListRefusedError naming the setting for anything else.
ListEncoding ParseListEncoding(std::string_view setting);

// The character set the list file's lines are in.
struct ListCharacterSetChoice {
    std::string Name;
    // Every line was found valid in it on the way (Auto's reading).
    bool LinesChecked = false;
};

// UTF-8 after a byte-order mark (UTF-16 lines come out of the reader in
// UTF-8), otherwise the setting's; Auto reads the file once through to choose.
ListCharacterSetChoice ListCharacterSet(const std::string& path, ListFileMark mark,
                                        ListEncoding setting);

// Brings the list's lines into the system code page, in which the table,
// the byte cuts and the logs work.
class ListLineDecoder {
  public:
    ListLineDecoder(const ListCharacterSetChoice& list, std::string systemCharacterSet);

    // The line in the system code page: the line itself when the two
    // character sets are one, otherwise a conversion valid until the next
    // call. Throws ListRefusedError when the line is not valid in the list's
    // character set or holds a character the system code page lacks.
    std::string_view ToSystem(std::string_view line);

  private:
    std::string list_;
    CodePage listCodePage_;
    bool linesChecked_;
    std::string system_;
    std::string converted_;
};

}  // namespace sendrik
