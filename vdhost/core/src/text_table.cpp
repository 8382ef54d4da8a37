/*
 * Holds the program's texts in Japanese and English in one sorted table and finds them by number.
 * The number picks the row and the language at once: textByNumber takes LANG_OFFSET off a number
 * at or above it and then reads the English column. textLists walks consecutive numbers and cuts
 * them into lists at the listEnd text; it takes the lookup as a parameter, so the same walk serves
 * another source of texts. hostText and hostTextLists fix the language to English.
 */
#include "vdhost/text_table.h"

#include <algorithm>
#include <array>

namespace vdhost {
namespace {

// Both languages share a row, so a text cannot be added in one of them alone without it showing
// here. The views point at string literals, which live as long as the program, so lookups can hand
// them out without a copy.
struct TextRow {
    int base;
    std::string_view japanese;  // stored at base
    std::string_view english;   // stored at base + 1000
};

// Ordered by base number; textByNumber relies on the order for its binary search.
constexpr std::array textRows = {
    // main window menu
    TextRow{100, "設定(&F)", "Settings(&F)"},
    TextRow{101, "運用設定", "Operative setting"},
    TextRow{102, "ファイル設定", "File setting"},
    TextRow{103, "通信設定", "Communication setting"},
    TextRow{104, "アイコン化して通信", "Icon and communication"},
    TextRow{105, "VARDOMATの終了(&X)", "Exit VARDOMAT(&X)"},
    TextRow{106, "実行(&R)", "Execute(&R)"},
    TextRow{107, "バージョン情報(&V)", "Version(&V)"},
    // main window labels and legend
    TextRow{110, "状態", "Status"},
    TextRow{111, "処理種別", "Job Type"},
    TextRow{112, "HT ID", "HT ID"},
    TextRow{113, "ファイル名", "File Name"},
    TextRow{114, "エラー情報", "Error Information"},
    TextRow{115, "接続HT一覧", "Connected HTs"},
    TextRow{116, "白:待機中", "White:Waiting"},
    TextRow{117, "青:正常終了", "Blue :Done"},
    TextRow{118, "赤:異常終了", "Red  :Error end"},
    TextRow{120, "ｷｬﾝｾﾙ", "Cancel"},
    // run status and job types
    TextRow{130, "ポーリング中", "Polling"},
    TextRow{131, "送受信中", "Transmitting"},
    TextRow{140, "APインストール", "AP Install"},
    TextRow{141, "ファイル受信", "Receive File"},
    TextRow{142, "ファイル送信", "Transmit File"},
    // operative settings dialog
    TextRow{200, "接続 ＩＯボックス数", "Configuration"},
    TextRow{210, "現在の設定数", "Number of current settings"},
    TextRow{211, "接続 ＩＯボックス数", "No. of connecting I/O Boxes"},
    // file settings dialog
    TextRow{300, "ファイル設定", "File setting"},
    TextRow{310, "アプリケーション格納ディレクトリ", "Application storage directory"},
    TextRow{311, "受信データ格納ディレクトリ", "Receiving data storage directory"},
    TextRow{312, "送信データ格納ディレクトリ", "Transmitting data storage directory"},
    TextRow{313, "送信ファイル種別", "Transmitting file type"},
    TextRow{320, "ＯＫ", "OK"},
    TextRow{330, "ｷｬﾝｾﾙ", "Cancel"},
    TextRow{340, "ＡＰ指定ファイルのみ", "Only AP appointment file"},
    TextRow{341, "ＡＰ指定ファイル以外のファイル", "Others"},
    TextRow{342, "すべてのファイル", "All"},
    TextRow{350, "アペンドモード", "Append Mode"},
    // communication settings dialog and its five lists
    TextRow{400, "通信設定", "Communication"},
    TextRow{410, "通信スピード", "COM speed"},
    TextRow{411, "パリティー", "Parity"},
    TextRow{412, "データ長", "Data length"},
    TextRow{413, "ストップビット", "Stop bit"},
    TextRow{414, "回線番号（ＣＯＭポート）", "COM port"},
    TextRow{420, "ＯＫ", "OK"},
    TextRow{430, "ｷｬﾝｾﾙ", "Cancel"},
    TextRow{440, "1200BPS", "1200BPS"},
    TextRow{441, "2400BPS", "2400BPS"},
    TextRow{442, "4800BPS", "4800BPS"},
    TextRow{443, "9600BPS", "9600BPS"},
    TextRow{444, "19200BPS", "19200BPS"},
    TextRow{445, "end", "end"},
    TextRow{446, "なし", "None"},
    TextRow{447, "奇数", "Odd"},
    TextRow{448, "偶数", "Even"},
    TextRow{449, "end", "end"},
    TextRow{450, "８ビット", "8bit"},
    TextRow{451, "７ビット", "7bit"},
    TextRow{452, "end", "end"},
    TextRow{453, "１ビット", "1bit"},
    TextRow{454, "２ビット", "2bit"},
    TextRow{455, "end", "end"},
    TextRow{456, "ＣＯＭ０", "COM0"},
    TextRow{457, "ＣＯＭ１", "COM1"},
    TextRow{458, "end", "end"},
    // the host's own errors (showAppError)
    TextRow{700, "環境設定ファイルが見つかりません。", "No environment setting file"},
    TextRow{701, "HTID情報ファイルが見つかりません。", "No HTID Infomation file"},
    TextRow{702, "環境設定ファイルに誤りがあります。", "Environment settingfile error"},
    TextRow{703, "オープンできません。", "Open error"},
    TextRow{704, "未知のエラーが発生しました。", "Unknown error"},
    // results of a terminal's communication
    TextRow{800, "正常終了", "Done"},
    TextRow{801, "パリティーエラー", "Parity Error"},
    TextRow{802, "オーバーランエラー", "Overrun Error"},
    TextRow{803, "フレーミングエラー", "Framing Error"},
    TextRow{804, "致命的エラー", "Fatal Error"},
    TextRow{805, "受信タイムアウトエラー", "Time Out"},
    TextRow{806, "プロトコル継続不可エラー", "Protocol Error"},
    TextRow{807, "ファイルオープンエラー", "File Open Error"},
    TextRow{808, "ファイルリードエラー", "File Read Error"},
    TextRow{809, "ファイルライトエラー", "File Write Error"},
    TextRow{810, "異常ブロック受信", "Error Block"},
    TextRow{811, "通信エラー", "Transfer Error"},
    TextRow{812, "受信バッファフル", "Buffer Full Error"},
    // errors of file operations (fileErrHandler): 900 + error number
    TextRow{952, "ファイル名または番号が不正です", "File nume/number error"},
    TextRow{953, "ファイル名が見つかりません。", "No file name"},
    TextRow{954, "ファイルモードが不正です。", "File mode error"},
    TextRow{955, "ファイルは既に開かれています。", "The file is Opened already"},
    TextRow{957, "デバイスI/Oエラーです", "Device I/O error"},
    TextRow{958, "既に同名のファイルが存在しています。", "A file of same name exists already"},
    TextRow{961, "ディスクの空き容量が不足しています。", "Not enough free area"},
    TextRow{967, "ファイルが多すぎます。", "Too meny files"},
    TextRow{968, "デバイスが準備されていません。", "No device prepared"},
    TextRow{970, "書き込みできません。", "Protected"},
    TextRow{971, "ディスクが準備されていません。", "No disc"},
    TextRow{975, "パス名が無効です。", "Pass error"},
    TextRow{976, "パスが見つかりません。", "No Pass"},
};

// Adding or removing a row has to change this count as well, so a row lost in an edit stops the
// build.
static_assert(textRows.size() == 95, "each language set holds 95 texts");
// Rows out of order would make the binary search miss texts that are there. Base numbers have to
// be unique too: of two equal rows the search would find the first.
static_assert(std::is_sorted(textRows.begin(), textRows.end(),
                             [](const TextRow& a, const TextRow& b) { return a.base < b.base; }));

}  // namespace

// Number 141 gives the Japanese text for receiving a file, and 1141 has the offset taken off and
// gives "Receive File" from the same row. A number without a row gives an empty view, which
// textLists uses as its sign to stop.
std::string_view textByNumber(int number) {
    const bool english = number >= LANG_OFFSET;
    const int base = english ? number - LANG_OFFSET : number;
    const auto row = std::lower_bound(textRows.begin(), textRows.end(), base,
                                      [](const TextRow& r, int b) { return r.base < b; });
    // lower_bound stops at the first row that is not below base, which for a missing number is a
    // neighbour: 119 lands on the row of 120. Without the second test the caller would get that
    // row's text.
    if (row == textRows.end() || row->base != base) {
        return {};
    }
    return english ? row->english : row->japanese;
}

// Expects the base number without the offset. An English number such as 1141 would get the offset
// twice and find nothing.
std::string_view hostText(int base) {
    return textByNumber(base + LANG_OFFSET);
}

// base runs on through all lists. The lookup that meets listEnd has already moved it one further,
// so the next list starts right behind the closing entry.
std::vector<std::vector<std::string>> textLists(const TextLookup& text, int firstBase,
                                                int listCount) {
    std::vector<std::vector<std::string>> lists;
    int base = firstBase;
    for (int i = 0; i < listCount; ++i) {
        // The reference stays valid while this list is filled, because lists itself grows only at
        // the next turn.
        std::vector<std::string>& list = lists.emplace_back();
        for (std::string_view item = text(base++); item != listEnd; item = text(base++)) {
            // A number without text means the table has run out before listEnd. The unfinished
            // list is dropped and the complete ones are returned, so the result can be shorter
            // than listCount; this also keeps the loop from running on for ever.
            if (item.empty()) {
                lists.pop_back();
                return lists;
            }
            list.emplace_back(item);
        }
    }
    return lists;
}

// Starting at 440 with a count of 5 gives the five lists of the communication dialog: speeds 440
// to 444, parities 446 to 448, data lengths 450 and 451, stop bits 453 and 454, ports 456 and 457.
std::vector<std::vector<std::string>> hostTextLists(int firstBase, int listCount) {
    return textLists(hostText, firstBase, listCount);
}

}  // namespace vdhost
