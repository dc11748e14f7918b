/*
 * Opens an .xlsx workbook held in memory as a zip archive and turns its worksheets into cells with
 * display text. FromBytes checks size and file kind, opens the archive and runs Load, which finds
 * the main part, lists the worksheets and reads the shared strings and styles. ReadSheet relies on
 * those tables: it decompresses one sheet, parses it whole or in slices of rows, and passes the
 * cells through ReadRows and ReadCell to a WorksheetBuilder. The builder's Finish must run last,
 * since lookup is a binary search over sorted cells. Damage and exceeded limits end in a
 * WorkbookError.
 */
#include "platform/workbook.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

// Bounds for positions from both sources: ParseCellAddress checks written references against them,
// and ReadRows checks the rows and columns it counts itself when a reference is absent.
constexpr int64_t kMaxRow = 1048576;
constexpr int64_t kMaxColumn = 16384;  // XFD

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Whole megabytes print without a fraction, other sizes from 1 MB up with one decimal, and smaller
// ones in bytes: 2097152 gives "2 MB", 1572864 gives "1.5 MB" and 1000 gives "1000 bytes".
std::string SizeText(int64_t bytes) {
    if (bytes >= (int64_t{1} << 20) && bytes % (int64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (int64_t{1} << 20)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
        return buf;
    }
    return std::to_string(bytes) + " bytes";
}

// ---- text helpers ----------------------------------------------------------

std::string_view LocalName(const char* name) {
    // Writers may bind any prefix to a namespace, so names are compared without it: "x:row" and
    // "row" both give "row". The view points into the caller's string and lasts no longer than
    // that.
    std::string_view n(name);
    size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool Is(const pugi::xml_node& node, std::string_view local) {
    return node.type() == pugi::node_element && LocalName(node.name()) == local;
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local) {
    // Looks at direct children only and takes the first match. With none, the null node returned
    // tests false, which callers use as their presence check.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (Is(c, local)) return c;
    return {};
}

// An attribute by local name ("r:id" matches "id" when prefixed is set).
const char* Attr(const pugi::xml_node& node, std::string_view local, bool prefixed = false) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view n(a.name());
        // A prefixed search skips names without a colon, so looking for "id" finds "r:id" but
        // neither "id" nor "sheetId"; a plain search needs the whole name to match. An absent
        // attribute gives null, as distinct from one with an empty value.
        if (prefixed) {
            size_t colon = n.rfind(':');
            if (colon != std::string_view::npos && n.substr(colon + 1) == local) return a.value();
        } else if (n == local) {
            return a.value();
        }
    }
    return nullptr;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// "_xHHHH_" at s[i]: the UTF-16 unit, or -1.
int32_t EscapeAt(std::string_view s, size_t i) {
    // The length test comes first, so the fixed positions up to i + 6 can be read without leaving
    // the text. In "_x000D_" the four digits from i + 2 on give 13.
    if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
    int32_t v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = HexDigitValue(s[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// Appends spreadsheet string text: "_xHHHH_" escapes decoded, invalid UTF-8
// replaced by U+FFFD, NUL characters dropped.
void AppendCellString(std::string& out, std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '_') {
            int32_t u = EscapeAt(s, i);
            if (u >= 0) {
                i += 7;
                uint32_t cp = static_cast<uint32_t>(u);
                // An escape holds one UTF-16 unit, so a character above U+FFFF takes two in a row:
                // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high unit
                // with no low unit after it becomes U+FFFD, and what follows is left for the next
                // turn of the loop.
                if (u >= 0xD800 && u <= 0xDBFF) {
                    int32_t lo = EscapeAt(s, i);
                    if (lo >= 0xDC00 && lo <= 0xDFFF) {
                        i += 7;
                        cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                             (static_cast<uint32_t>(lo) - 0xDC00);
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (u >= 0xDC00 && u <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                if (cp != 0) AppendUtf8(out, cp);
                continue;
            }
        }
        if (c == '\0') {
            ++i;
            continue;
        }
        char32_t cp = 0;
        // A length of 0 means that no valid sequence starts here; one byte is then skipped, so
        // decoding can pick up again at the next. An underscore that starts no escape also arrives
        // here and is copied as text.
        size_t n = Utf8SequenceAt(s, i, cp);
        if (n == 0) {
            AppendUtf8(out, 0xFFFD);
            ++i;
        } else {
            out.append(s.data() + i, n);
            i += n;
        }
    }
}

// The text of a <t> element: all its character data.
void AppendElementText(std::string& out, const pugi::xml_node& t) {
    // pugixml keeps plain text and CDATA sections as separate children, so all of them are
    // visited; reading the first alone would lose the rest of a mixed text.
    for (pugi::xml_node c = t.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) AppendCellString(out, c.value());
}

// A string item (<si> or <is>): its <t>, or its rich text runs joined;
// phonetic runs (<rPh>) are not part of the text.
void AppendStringItem(std::string& out, const pugi::xml_node& item) {
    // Only a t directly in the item or directly in a run is read, so the t inside a phonetic run
    // is passed over without a test for it. Runs "Net " and "total" give "Net total".
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "t")) {
            AppendElementText(out, c);
        } else if (Is(c, "r")) {
            for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
                if (Is(t, "t")) AppendElementText(out, t);
        }
    }
}

// ---- number formats ------------------------------------------------------

enum class DateFormat : uint8_t { None, Date, TimeOnly };

DateFormat BuiltinFormat(int64_t id) {
    // Tested first because 18 to 21 also lie within the 14 to 22 of the next line; with the order
    // swapped they would count as dates. So 20 is a time, while 14 and 22 are dates.
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateFormat::TimeOnly;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return DateFormat::Date;
    return DateFormat::None;
}

// Whether a format code shows a date or time, from its first section.
DateFormat ClassifyFormatCode(std::string_view code) {
    std::string tokens;  // y, m, d, h, s in order of appearance
    // Collects the letters that matter in one pass, then settles each m from its neighbours.
    // "yyyy-mm-dd hh:mm" gives y m d h m: the first m stands between y and d, so it is a month,
    // the second follows h, so it is minutes, and the y and d make the result Date.
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == ';') break;
        // Quoted text, escaped characters and bracketed parts are stepped over, so that their
        // letters do not pass for date fields, such as the d and s of a quoted "dollars". A quote
        // or bracket that is not closed ends the scan with the tokens found so far.
        if (c == '"') {
            size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos) break;
            std::string_view inside = code.substr(i + 1, end - i - 1);
            // A bracket can mean elapsed time only when it repeats a single letter, as [h] and
            // [mm] do; [Red] and [$-409] fail this test and add no token.
            bool elapsed = !inside.empty();
            for (char k : inside)
                if (std::tolower(static_cast<unsigned char>(k)) != std::tolower(static_cast<unsigned char>(inside[0])))
                    elapsed = false;
            if (elapsed) {
                char k = static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
                if (k == 'h' || k == 's') tokens += k;
                if (k == 'm') tokens += 'M';  // elapsed minutes: never a month
            }
            i = end;
        } else {
            char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (k == 'a') {
                std::string low;
                for (size_t j = i; j < code.size() && j < i + 5; ++j)
                    low += static_cast<char>(std::tolower(static_cast<unsigned char>(code[j])));
                // The marker counts as an hour token, and i moves to its last character for the
                // loop's own step to pass. Left to the test below, the M of AM would be taken for
                // a month or minutes.
                if (low.rfind("am/pm", 0) == 0) { i += 4; tokens += 'h'; continue; }
                if (low.rfind("a/p", 0) == 0) { i += 2; tokens += 'h'; continue; }
            }
            if (k == 'y' || k == 'm' || k == 'd' || k == 'h' || k == 's') {
                // A run of one letter is one field, so "yyyy" leaves a single y. The month test
                // below needs this, as it looks at directly neighbouring tokens.
                if (tokens.empty() || tokens.back() != k) tokens += k;
            }
        }
    }
    bool has_date = false, has_time = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        char k = tokens[i];
        if (k == 'y' || k == 'd') has_date = true;
        else if (k == 'h' || k == 's' || k == 'M') has_time = true;
        else if (k == 'm') {
            // An m is minutes when it follows hours or stands before seconds, and a month
            // otherwise: "mm:ss" is a time and "mm/yy" a date.
            bool minute = (i > 0 && tokens[i - 1] == 'h') || (i + 1 < tokens.size() && tokens[i + 1] == 's');
            (minute ? has_time : has_date) = true;
        }
    }
    // A date part outranks a time part, since SerialDateText adds the time of day to a date anyway
    // when it is not midnight.
    if (has_date) return DateFormat::Date;
    if (has_time) return DateFormat::TimeOnly;
    return DateFormat::None;
}

// ---- dates -------------------------------------------------------------

// Civil date from days since 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves the origin to 0000-03-01, so that a leap day falls at the end of its year, and works
    // in eras of 400 years or 146097 days. For z = 0, 719468 is era 4 and day 135080 in it, which
    // gives yoe 369, doy 306 and mp 10: January 1 of 1969 + 1 = 1970.
    z += 719468;
    // Integer division truncates toward zero, so negative days are shifted down first to get the
    // floor. That keeps doe within 0 to 146096, as its unsigned type requires.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += (m <= 2);
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The inverse of CivilFromDays, on the same year starting in March: January and February count
    // as months 10 and 11 of the year before. 1899-12-30 gives -25569, so serial 25569 is
    // 1970-01-01 in the 1900 system.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string TimeText(int64_t secs) {
    // Expects the seconds of one day, 0 to 86399, which keeps the text at eight characters: 52200
    // gives "14:30:00".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

std::string DateText(int64_t y, unsigned m, unsigned d) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
    return buf;
}

// The date form of a serial number, or nullopt when it is outside the range.
std::optional<std::string> SerialDateText(double v, bool date1904, DateFormat kind) {
    // Written as a negated test so that NaN fails as well. The upper bound is the day after
    // 9999-12-31 in the 1900 system; the 1904 epoch lies later, so there the year test further
    // down has to stop the excess.
    if (!(v >= 0) || v >= 2958466.0) return std::nullopt;
    // Rounding to whole seconds before the split lets a time just short of midnight carry into the
    // next day: 1.999999 gives 172800 seconds, which is day 2 at 00:00:00 and not day 1 at
    // 24:00:00.
    int64_t total = std::llround(v * 86400.0);
    int64_t days = total / 86400;
    int64_t secs = total % 86400;
    // In the 1900 system a serial below 1 has no day and prints as a bare time for either kind:
    // 0.5 gives "12:00:00". In the 1904 system day 0 is 1904-01-01, so only a time format leaves
    // it out.
    if (kind == DateFormat::TimeOnly && days == 0) return TimeText(secs);
    if (!date1904 && days == 0) return TimeText(secs);
    std::string out;
    // The 1900 system counts a February 29 that the year 1900 did not have. Serial 60 is therefore
    // written out by hand, serials below it count from 1899-12-31 and those above it from
    // 1899-12-30: 59 gives 1900-02-28 and 61 gives 1900-03-01.
    if (!date1904 && days == 60) {
        out = "1900-02-29";
    } else {
        int64_t epoch = date1904 ? DaysFromCivil(1904, 1, 1)
                                 : (days < 60 ? DaysFromCivil(1899, 12, 31) : DaysFromCivil(1899, 12, 30));
        int64_t y;
        unsigned m, d;
        CivilFromDays(epoch + days, y, m, d);
        if (y > 9999) return std::nullopt;
        out = DateText(y, m, d);
    }
    // Midnight is left off, so whole serials print as a date alone: in the 1900 system 45189 gives
    // "2023-09-20" and 45189.5 gives "2023-09-20 12:00:00".
    if (secs != 0) {
        out += ' ';
        out += TimeText(secs);
    }
    return out;
}

// An ISO 8601 date cell ("2023-09-20T14:30:00Z") in the same form.
std::string IsoDateText(std::string_view v) {
    v = Trim(v);
    // Splits at the T and keeps the time up to a fraction, zone letter or offset. Midnight is
    // dropped, as it is for serial dates: "2023-09-20T00:00:00Z" gives "2023-09-20". A value
    // without a T is taken as a date alone.
    std::string_view date = v, time;
    size_t t = v.find('T');
    if (t != std::string_view::npos) {
        date = v.substr(0, t);
        time = v.substr(t + 1);
        size_t cut = time.find_first_of(".Z+-");
        if (cut != std::string_view::npos) time = time.substr(0, cut);
    }
    std::string out;
    AppendCellString(out, date);
    if (!time.empty() && time != "00:00:00" && time != "00:00") {
        if (!out.empty()) out += ' ';
        AppendCellString(out, time);
    }
    return out;
}

// ---- zip access -------------------------------------------------------

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which fits one opened
    // read-only.
    void operator()(zip_t* z) const { if (z) zip_discard(z); }
};

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool ContainsUtf16Name(std::string_view bytes, std::string_view ascii) {
    // Entry names in an OLE file are UTF-16 with the low byte first, so each ASCII letter is
    // followed by a zero byte: "En" is searched as E, 0, n, 0. The search covers all the bytes,
    // which spares decoding the file's directory.
    std::string wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(wide) != std::string_view::npos;
}

// Folder of a part name, with its closing "/" ("xl/workbook.xml" -> "xl/").
std::string PartFolder(std::string_view part) {
    size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string RelsPartOf(std::string_view part) {
    // The package itself is a source with an empty name: "" gives "_rels/.rels", while
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    size_t slash = part.rfind('/');
    std::string folder = slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
    std::string file(slash == std::string_view::npos ? part : part.substr(slash + 1));
    return folder + "_rels/" + file + ".rels";
}

// Resolves a relationship target against the folder of its source part.
std::string ResolveTarget(std::string_view folder, std::string_view target) {
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        // A percent sign is decoded only when two hex digits follow it and is kept as text
        // otherwise. Decoding comes before the split into segments, so decoded slashes and dots
        // take part in resolving the path.
        if (target[i] == '%' && i + 2 < target.size() && HexDigitValue(target[i + 1]) >= 0 && HexDigitValue(target[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigitValue(target[i + 1]) * 16 + HexDigitValue(target[i + 2]));
            i += 2;
        } else {
            decoded += target[i] == '\\' ? '/' : target[i];
        }
    }
    // A leading slash starts at the archive root, so the folder is left out. Otherwise "xl/" with
    // "../docs/./a.xml" joins to "xl/../docs/./a.xml" and reduces to "docs/a.xml".
    std::string path = !decoded.empty() && decoded[0] == '/' ? decoded.substr(1) : std::string(folder) + decoded;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(start, slash - start);
        if (seg == "..") {
            // A ".." at the root has nothing to remove and is dropped, so the result holds no ".."
            // segment.
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

// ---- slicing a worksheet's rows ---------------------------------------------

// Where the items of a container element (the rows of a worksheet's
// <sheetData>, the <si> items of the shared strings) lie in its XML text, in
// slices of whole items of about WorkbookLimits::slice_bytes each.
struct SheetLayout {
    size_t rows_begin = 0;  // the first item's "<"
    size_t rows_end = 0;    // just after the last item
    size_t largest = 0;     // the longest item's text
    // Half-open byte ranges in ascending order that do not overlap; ParseSlices depends on this to
    // parse each one in place.
    std::vector<std::pair<size_t, size_t>> slices;
};

// Scans the XML text for the elements directly under the first element named
// `container` at depth `container_depth` (0 for the root): comments, CDATA
// sections, processing instructions, the document type declaration and
// quoted attribute values are stepped over, element depth is followed. False
// (the caller then parses the text whole, which also reports any damage)
// when the text is not plain UTF-8 XML of that shape, or holds no item.
bool FindRowSlices(std::string_view s, size_t slice_bytes, SheetLayout& layout,
                   std::string_view container = "sheetData", int container_depth = 1) {
    // A NUL octet is never XML; the whole-text parse reports where it is.
    if (s.find('\0') != std::string_view::npos) return false;
    size_t i = 0;
    if (StartsWith(s, "\xEF\xBB\xBF")) i = 3;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i >= s.size() || s[i] != '<') return false;  // UTF-16 or not XML
    if (StartsWith(s.substr(i), "<?xml")) {
        size_t end = s.find("?>", i);
        if (end == std::string_view::npos) return false;
        std::string decl(s.substr(i, end - i));
        for (char& c : decl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t enc = decl.find("encoding");
        // ParseSlices reads the slices as UTF-8 with the declaration out of sight, so a text that
        // names another encoding is left to the whole-text parse. A declaration that names none
        // means UTF-8.
        if (enc != std::string::npos && decl.find("utf-8", enc) == std::string::npos &&
            decl.find("utf8", enc) == std::string::npos)
            return false;
    }
    int depth = 0;
    bool in_data = false, data_seen = false, root_seen = false;
    size_t element_begin = 0, slice_begin = std::string_view::npos, slice_end = 0;
    bool any = false;
    // A slice closes at the end of the item that brings it to slice_bytes, so it may run over by
    // part of an item. With a target of 100 and adjoining items of 60 bytes, the first slice takes
    // two items, or 120 bytes. A shorter rest is added after the scan.
    auto element_done = [&](size_t end) {
        if (!any) layout.rows_begin = element_begin;
        any = true;
        layout.rows_end = end;
        layout.largest = std::max(layout.largest, end - element_begin);
        if (slice_begin == std::string_view::npos) slice_begin = element_begin;
        slice_end = end;
        if (slice_end - slice_begin >= slice_bytes) {
            layout.slices.emplace_back(slice_begin, slice_end);
            slice_begin = std::string_view::npos;
        }
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            i = s.find('<', i);
            if (i == std::string_view::npos) break;
            continue;
        }
        std::string_view rest = s.substr(i);
        // Comments and CDATA sections are tested before the general "<!" branch, which would take
        // them for a document type declaration. Stepping over them whole keeps tag-like text
        // inside them out of the depth count.
        if (StartsWith(rest, "<!--")) {
            size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos) return false;
            i = end + 3;
        } else if (StartsWith(rest, "<![CDATA[")) {
            size_t end = s.find("]]>", i + 9);
            if (end == std::string_view::npos) return false;
            i = end + 3;
        } else if (StartsWith(rest, "<?")) {
            size_t end = s.find("?>", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else if (StartsWith(rest, "<!")) {
            if (depth != 0) return false;
            // The internal subset of the declaration stands in square brackets and has ">"
            // characters of its own, so the declaration ends at the first ">" outside the
            // brackets.
            int brackets = 0;
            size_t j = i + 2;
            for (; j < s.size(); ++j) {
                if (s[j] == '[') ++brackets;
                else if (s[j] == ']') --brackets;
                else if (s[j] == '>' && brackets <= 0) break;
            }
            if (j >= s.size()) return false;
            i = j + 1;
        } else if (rest.size() > 1 && rest[1] == '/') {
            size_t end = s.find('>', i);
            // depth drops before the tests below and is then the level of the element being
            // closed. With container_depth 1, the end tag of a row comes down to 2 and completes
            // an item, and that of sheetData comes down to 1 and ends the container.
            if (end == std::string_view::npos || --depth < 0) return false;
            // "</" name, blanks, ">": anything else is left to the parser.
            size_t k = i + 2;
            while (k < end && s[k] != ' ' && s[k] != '\t' && s[k] != '\r' && s[k] != '\n' &&
                   (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == ':' || s[k] == '_' || s[k] == '-' ||
                    s[k] == '.' || static_cast<unsigned char>(s[k]) >= 0x80))
                ++k;
            if (k == i + 2) return false;
            while (k < end && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n')) ++k;
            if (k != end) return false;
            if (in_data && depth == container_depth + 1) element_done(end + 1);
            if (in_data && depth == container_depth) {
                in_data = false;
                data_seen = true;
            }
            i = end + 1;
        } else {
            size_t j = i + 1;
            while (j < s.size() && s[j] != '>' && s[j] != '/' && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' &&
                   s[j] != '\n')
                ++j;
            std::string_view name = s.substr(i + 1, j - i - 1);
            if (name.empty()) return false;
            // Quoted values are jumped over because XML allows ">" and "/" inside them: a="x>y"
            // would otherwise end the tag early. The loop stops on the tag's own ">", so the
            // character before it tells an empty element.
            for (; j < s.size() && s[j] != '>'; ++j) {
                if (s[j] == '"' || s[j] == '\'') {
                    size_t close = s.find(s[j], j + 1);
                    if (close == std::string_view::npos) return false;
                    j = close;
                } else if (s[j] == '<') {
                    return false;
                }
            }
            if (j >= s.size()) return false;
            bool empty_element = s[j - 1] == '/';
            size_t colon = name.rfind(':');
            std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
            // Only the first root element and, in it, the first container
            // count, as when the text is parsed whole; a second root is left
            // to the whole-text parse.
            if (depth == 0) {
                if (root_seen) return false;
                root_seen = true;
            }
            // depth is still this element's own level, with the root at 0; it goes up only after
            // these tests. An empty container is marked as seen, so that a second one of the same
            // name is not taken in its place.
            if (depth == container_depth && local == container && !data_seen) {
                if (empty_element) data_seen = true;
                else in_data = true;
            }
            // Every element at this level is an item whatever its name; ReadRows and
            // LoadSharedStrings filter by name later. An empty one, such as a row without cells,
            // has no end tag and is completed here.
            if (in_data && depth == container_depth + 1) {
                element_begin = i;
                if (empty_element) element_done(j + 1);
            }
            if (!empty_element) ++depth;
            i = j + 1;
        }
    }
    // Elements still open mean that the text is cut off, and without an item there is nothing to
    // slice. The layout may be partly filled by then, so it counts only when the result is true.
    if (depth != 0 || in_data || !any) return false;
    if (slice_begin != std::string_view::npos) layout.slices.emplace_back(slice_begin, slice_end);
    return true;
}

struct Relationship {
    std::string type;
    std::string target;  // resolved part name
};

}  // namespace

// ---- Worksheet -----------------------------------------------------------

const Worksheet::CellRef* Worksheet::Find(int64_t row, int64_t column) const {
    // Needs cells_ sorted by row, then column, without duplicates, as WorksheetBuilder::Finish
    // leaves them. lower_bound gives the first cell not before the key, so the position is
    // compared again to tell a hit from the next cell along.
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, column},
                               [](const CellRef& c, const std::pair<int64_t, int64_t>& k) {
                                   return c.row != k.first ? c.row < k.first : c.column < k.second;
                               });
    if (it == cells_.end() || it->row != row || it->column != column) return nullptr;
    return &*it;
}

// The view points into text_ and holds only while this worksheet exists unchanged. An absent cell
// gives an empty view, as an unreadable address does in the overload below.
std::string_view Worksheet::Cell(int64_t row, int64_t column) const {
    const CellRef* c = Find(row, column);
    return c ? std::string_view(text_).substr(c->offset, c->length) : std::string_view();
}

std::string_view Worksheet::Cell(std::string_view address) const {
    int64_t row, column;
    return ParseCellAddress(address, row, column) ? Cell(row, column) : std::string_view();
}

CellKind Worksheet::Kind(int64_t row, int64_t column) const {
    const CellRef* c = Find(row, column);
    return c ? c->kind : CellKind::Empty;
}

CellKind Worksheet::Kind(std::string_view address) const {
    int64_t row, column;
    return ParseCellAddress(address, row, column) ? Kind(row, column) : CellKind::Empty;
}

// Fills a Worksheet cell by cell. Each cell records an offset and a length in one common text, not
// a pointer, so the text may be reallocated as it grows and cells may come in any order. Lookups
// can be relied on only after Finish.
class WorksheetBuilder {
public:
    explicit WorksheetBuilder(Worksheet& ws) : ws_(ws) {}
    void Add(int64_t row, int64_t column, CellKind kind, std::string_view text) {
        // A cell without text gets no record, the same as one that is missing from the sheet.
        if (text.empty()) return;
        ws_.cells_.push_back({row, column, ws_.text_.size(), text.size(), kind});
        ws_.text_ += text;
    }
    // Text appended by the caller into Text() after Mark().
    size_t Mark() const { return ws_.text_.size(); }
    std::string& Text() { return ws_.text_; }
    // Records the text written straight into Text() since the mark: with a mark of 10 and a size
    // of 15, the cell covers 5 bytes from offset 10. No other cell may be added between Mark and
    // AddFrom, or its text would be counted in.
    void AddFrom(size_t mark, int64_t row, int64_t column, CellKind kind) {
        if (ws_.text_.size() == mark) return;
        ws_.cells_.push_back({row, column, mark, ws_.text_.size() - mark, kind});
    }
    void Finish(std::string name) {
        ws_.name_ = std::move(name);
        auto& cells = ws_.cells_;
        auto less = [](const Worksheet::CellRef& a, const Worksheet::CellRef& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        };
        // The sort has to be stable: cells at the same position keep the order in which they were
        // added, which the loop below needs to let the later one win. Cells that are already in
        // order skip it.
        if (!std::is_sorted(cells.begin(), cells.end(), less)) std::stable_sort(cells.begin(), cells.end(), less);
        // A cell written twice: the later one holds.
        size_t out = 0;
        // Compacts in place: out is the number of cells kept and cannot pass i. Cells A1, A1, B1
        // leave two entries, the second A1 and B1. The text of the replaced cell stays in text_,
        // but no cell refers to it.
        for (size_t i = 0; i < cells.size(); ++i) {
            if (out > 0 && cells[out - 1].row == cells[i].row && cells[out - 1].column == cells[i].column)
                cells[out - 1] = cells[i];
            else
                cells[out++] = cells[i];
        }
        cells.resize(out);
        cells.shrink_to_fit();
        ws_.last_row_ = 0;
        ws_.last_column_ = 0;
        // After the sort the last cell has the greatest row, but the greatest column may stand in
        // any row, so all cells are visited.
        for (const auto& c : cells) {
            ws_.last_row_ = std::max(ws_.last_row_, c.row);
            ws_.last_column_ = std::max(ws_.last_column_, c.column);
        }
    }

private:
    Worksheet& ws_;
};

// ---- Workbook ------------------------------------------------------------

struct Workbook::Impl {
    std::string name;
    WorkbookLimits limits;
    // Declared before zip and so destroyed after it, because the archive reads this memory without
    // owning it. The string must not be changed or moved while the archive is open.
    std::string bytes;  // the file; the zip archive reads from it
    std::unique_ptr<zip_t, ZipCloser> zip;
    // The entries already met, by archive index, and the bytes charged for them against
    // max_total_bytes. Both are mutable because ReadPart is const yet has to keep this account.
    mutable std::set<zip_int64_t> parts_read;
    mutable int64_t total_read = 0;
    std::vector<WorksheetInfo> sheets;
    std::string shared_text;          // the shared strings, back to back
    std::vector<uint64_t> shared_end;  // where each one ends in shared_text
    // One entry for each xf element of cellXfs, in document order; the s attribute of a cell is an
    // index into it.
    std::vector<DateFormat> xf_formats;
    bool date1904 = false;
    // The index of the sheet held in cached; empty until Workbook::Cell has read one.
    std::optional<size_t> cached_index;
    Worksheet cached;

    [[noreturn]] void Damaged(const std::string& detail) const {
        throw WorkbookError("The workbook " + Quoted(name) + " is damaged: " + detail + ".");
    }
    [[noreturn]] void Encrypted() const {
        throw WorkbookError("The workbook " + Quoted(name) +
                            " is encrypted (protected by a password to open). Save it without a password "
                            "and try again.");
    }
    [[noreturn]] void TooLarge(std::string_view part) const {
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be read safely: its part " + Quoted(part) +
                            " would decompress to more than " + SizeText(limits.max_part_bytes) + ".");
    }

    // The decompressed part, or nullopt when the archive has no such entry.
    std::optional<std::string> ReadPart(std::string_view part) const {
        std::string pname(part);
        // Part names in a package are compared without regard to case, so the lookup ignores it
        // too. The copy in pname supplies the terminating zero that a view may lack.
        zip_int64_t index = zip_name_locate(zip.get(), pname.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0) return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
            Damaged("the entry " + Quoted(part) + " cannot be read");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Encrypted();
        if (!(st.valid & ZIP_STAT_SIZE)) Damaged("the entry " + Quoted(part) + " has no size");
        // Tested before out is allocated at the declared size, so a huge declaration costs no
        // memory. The read loop then holds the entry to that size.
        if (st.size > static_cast<zip_uint64_t>(limits.max_part_bytes)) TooLarge(part);
        const int64_t declared = static_cast<int64_t>(st.size);
        // An entry is charged to the total at most once, so reading the same sheet again does not
        // use up the allowance.
        bool first_read = parts_read.insert(index).second;
        if (first_read && total_read + declared > limits.max_total_bytes)
            throw WorkbookError("The workbook " + Quoted(name) + " cannot be read safely: its parts would "
                                "decompress to more than " + SizeText(limits.max_total_bytes) + " in all.");

        zip_file_t* f = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0);
        if (!f) {
            zip_error_t* e = zip_get_error(zip.get());
            if (zip_error_code_zip(e) == ZIP_ER_ENCRNOTSUPP || zip_error_code_zip(e) == ZIP_ER_NOPASSWD) Encrypted();
            Damaged("the entry " + Quoted(part) + " cannot be opened (" + zip_error_strerror(e) + ")");
        }
        std::string out;
        out.resize(static_cast<size_t>(declared));
        int64_t got = 0;
        // Read one byte past the declared size, so an entry that inflates to
        // more than it declares is caught without inflating it further.
        char probe[1];
        while (true) {
            zip_int64_t n;
            // Up to the declared size the data goes straight into out, at most 65536 bytes a call.
            // Once got reaches that size, the one-byte read has to return 0: an entry declared as
            // 100 bytes that yields one more is reported as larger. A 0 before that ends the loop
            // early and fails the length check after it.
            if (got < declared)
                n = zip_fread(f, out.data() + got, static_cast<zip_uint64_t>(std::min<int64_t>(declared - got, 1 << 16)));
            else
                n = zip_fread(f, probe, 1);
            if (n < 0) {
                // The message belongs to f, so it is copied before f is closed; f in turn is
                // closed before Damaged throws, since nothing else would release it.
                std::string why = zip_file_strerror(f);
                zip_fclose(f);
                Damaged("the entry " + Quoted(part) + " cannot be decompressed (" + why + ")");
            }
            if (n == 0) break;
            if (got >= declared) {
                zip_fclose(f);
                Damaged("the entry " + Quoted(part) + " is larger than its declared size");
            }
            got += n;
        }
        zip_fclose(f);
        if (got != declared) Damaged("the entry " + Quoted(part) + " is shorter than its declared size");
        if (first_read) total_read += declared;
        return out;
    }

    [[noreturn]] void TooMuchXml(std::string_view part) const {
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be read safely: its part " + Quoted(part) +
                            " holds more than " + SizeText(limits.max_parsed_bytes) +
                            " of XML that would have to be read at once.");
    }

    void ParseXml(std::string& buffer, pugi::xml_document& doc, std::string_view part) const {
        // The limit is tested before parsing, because the node tree takes memory on top of the
        // text. pugixml then parses in place and its nodes point into the buffer, so callers must
        // keep the buffer alive and unchanged while they use doc. parse_ws_pcdata_single keeps a
        // blank text that is an only child; without it, a t element holding one space would come
        // out empty.
        if (static_cast<int64_t>(buffer.size()) > limits.max_parsed_bytes) TooMuchXml(part);
        pugi::xml_parse_result r = doc.load_buffer_inplace(buffer.data(), buffer.size(),
                                                           pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!r) Damaged("the part " + Quoted(part) + " is not well-formed XML (" + r.description() + " at byte " +
                        std::to_string(r.offset) + ")");
    }

    std::unordered_map<std::string, Relationship> ReadRelationships(std::string_view source_part) const {
        std::unordered_map<std::string, Relationship> rels;
        std::string rels_part = RelsPartOf(source_part);
        std::optional<std::string> xml = ReadPart(rels_part);
        // A part without relationships has no such companion part, so its absence gives an empty
        // map and is not treated as damage.
        if (!xml) return rels;
        pugi::xml_document doc;
        ParseXml(*xml, doc, rels_part);
        pugi::xml_node root = doc.document_element();
        std::string folder = PartFolder(source_part);
        for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
            if (!Is(r, "Relationship")) continue;
            const char* id = Attr(r, "Id");
            const char* type = Attr(r, "Type");
            const char* target = Attr(r, "Target");
            const char* mode = Attr(r, "TargetMode");
            if (!id || !type || !target) continue;
            // An external target lies outside the package and names no part. Of two entries with
            // the same id, emplace below keeps the first.
            if (mode && std::string_view(mode) == "External") continue;
            rels.emplace(id, Relationship{type, ResolveTarget(folder, target)});
        }
        return rels;
    }

    void Load() {
        // The main part, from the package relationships (or where it usually is).
        std::string main_part;
        for (auto& [id, rel] : ReadRelationships("")) {
            (void)id;
            // Only the end of the type is compared, since the leading part of the URI differs
            // between the variants of the format.
            if (EndsWith(rel.type, "/officeDocument")) main_part = rel.target;
        }
        // A name that leads to no entry is treated like no name at all, and the usual place is
        // tried.
        if (main_part.empty() || zip_name_locate(zip.get(), main_part.c_str(), ZIP_FL_NOCASE) < 0)
            main_part = "xl/workbook.xml";
        std::optional<std::string> wb_xml = ReadPart(main_part);
        if (!wb_xml) {
            // The other entries may tell what kind of file this is, so that the message can give a
            // remedy and not only report a missing part.
            if (zip_name_locate(zip.get(), "EncryptedPackage", ZIP_FL_NOCASE) >= 0) Encrypted();
            if (zip_name_locate(zip.get(), "xl/workbook.bin", ZIP_FL_NOCASE) >= 0)
                throw WorkbookError("The file " + Quoted(name) +
                                    " is a binary workbook (.xlsb), not an .xlsx workbook. Save it as an Excel "
                                    "workbook (.xlsx) and try again.");
            throw WorkbookError("The file " + Quoted(name) + " is not an .xlsx workbook: it holds no workbook part.");
        }
        if (EndsWith(main_part, ".bin"))
            throw WorkbookError("The file " + Quoted(name) + " is a binary workbook (.xlsb), not an .xlsx workbook.");

        // The ids of this map connect the sheet list to its parts: a sheet whose r:id is "rId1"
        // takes the target of relationship "rId1".
        auto rels = ReadRelationships(main_part);
        pugi::xml_document doc;
        ParseXml(*wb_xml, doc, main_part);
        pugi::xml_node root = doc.document_element();
        if (!Is(root, "workbook")) Damaged("the part " + Quoted(main_part) + " holds no workbook");
        if (pugi::xml_node pr = Child(root, "workbookPr")) {
            const char* d = Attr(pr, "date1904");
            // An absent attribute means the 1900 system. ReadCell passes this flag to
            // SerialDateText, where it chooses the day that serials count from.
            date1904 = d && (std::string_view(d) == "1" || std::string_view(d) == "true");
        }
        if (pugi::xml_node list = Child(root, "sheets")) {
            for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling()) {
                if (!Is(s, "sheet")) continue;
                const char* nm = Attr(s, "name");
                // The id that names the part normally carries a namespace prefix, so that form is
                // looked for first and a plain id is the fallback.
                const char* rid = Attr(s, "id", true);
                if (!rid) rid = Attr(s, "id");
                if (!nm || !rid) Damaged("a sheet of the workbook has no name or no part");
                auto it = rels.find(rid);
                if (it == rels.end()) Damaged("the sheet " + Quoted(nm) + " has no part");
                const std::string& type = it->second.type;
                if (!EndsWith(type, "/worksheet")) continue;  // chart, dialog and macro sheets
                const char* state = Attr(s, "state");
                WorksheetInfo info;
                AppendCellString(info.name, nm);
                // An absent state means visible; any value other than "visible", such as "hidden"
                // or "veryHidden", marks the sheet as hidden.
                info.hidden = state && std::string_view(state) != "visible";
                info.part = it->second.target;
                sheets.push_back(std::move(info));
            }
        }
        // The map gives these parts in no fixed order, which does no harm as they fill separate
        // tables. Both have to be loaded before ReadSheet, whose cells refer to them by index.
        for (auto& [id, rel] : rels) {
            (void)id;
            if (EndsWith(rel.type, "/sharedStrings")) LoadSharedStrings(rel.target);
            else if (EndsWith(rel.type, "/styles")) LoadStyles(rel.target);
        }
    }

    // The text of the slices of a layout, each parsed as a fragment in turn.
    template <class Each>
    void ParseSlices(std::string& xml, std::string_view part, const SheetLayout& layout, Each&& each) const {
        // A slice holds whole items and so is at least as long as its longest one; that item is
        // therefore held against the limit on XML parsed at once.
        if (static_cast<int64_t>(layout.largest) > limits.max_parsed_bytes) TooMuchXml(part);
        pugi::xml_document doc;
        for (const auto& [begin, end] : layout.slices) {
            // Releases the tree of the slice before, so that only one is in memory. Parsing in
            // place changes bytes within its own slice, which leaves the later slices as they were
            // scanned.
            doc.reset();
            pugi::xml_parse_result r =
                doc.load_buffer_inplace(xml.data() + begin, end - begin,
                                        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment,
                                        pugi::encoding_utf8);
            // r.offset counts from the start of the slice; adding begin gives the position in the
            // whole part.
            if (!r)
                Damaged("the part " + Quoted(part) + " is not well-formed XML (" + r.description() + " at byte " +
                        std::to_string(begin + static_cast<size_t>(r.offset)) + ")");
            each(static_cast<const pugi::xml_node&>(doc));
        }
    }

    void LoadSharedStrings(const std::string& part) {
        std::optional<std::string> xml = ReadPart(part);
        if (!xml) return;
        // An si element gets its entry even when it is empty, because cells refer to strings by
        // position. The strings "ab", "" and "cde" give the text "abcde" with the ends 2, 2 and 5.
        auto items = [&](const pugi::xml_node& parent) {
            for (pugi::xml_node si = parent.first_child(); si; si = si.next_sibling()) {
                if (!Is(si, "si")) continue;
                AppendStringItem(shared_text, si);
                shared_end.push_back(shared_text.size());
            }
        };
        // Many strings are parsed a slice of items at a time, as the rows of
        // a worksheet are.
        SheetLayout layout;
        if (FindRowSlices(*xml, static_cast<size_t>(std::max<int64_t>(1, limits.slice_bytes)), layout, "sst", 0)) {
            // The outline is the part with everything from the first item to the last cut out. Its
            // tree is not used afterwards; parsing it brings out damage around the items, which
            // the slices alone would not show.
            std::string outline = xml->substr(0, layout.rows_begin) + xml->substr(layout.rows_end);
            pugi::xml_document doc;
            ParseXml(outline, doc, part);
            ParseSlices(*xml, part, layout, items);
        } else {
            pugi::xml_document doc;
            ParseXml(*xml, doc, part);
            items(doc.document_element());
        }
        shared_text.shrink_to_fit();
        shared_end.shrink_to_fit();
    }

    void LoadStyles(const std::string& part) {
        std::optional<std::string> xml = ReadPart(part);
        if (!xml) return;
        pugi::xml_document doc;
        ParseXml(*xml, doc, part);
        pugi::xml_node root = doc.document_element();
        std::unordered_map<int64_t, DateFormat> custom;
        if (pugi::xml_node fmts = Child(root, "numFmts")) {
            for (pugi::xml_node f = fmts.first_child(); f; f = f.next_sibling()) {
                if (!Is(f, "numFmt")) continue;
                const char* id = Attr(f, "numFmtId");
                const char* code = Attr(f, "formatCode");
                if (!id || !code) continue;
                // Format codes are classified once here, so that a cell needs no more than a table
                // lookup.
                custom[std::atoll(id)] = ClassifyFormatCode(code);
            }
        }
        if (pugi::xml_node xfs = Child(root, "cellXfs")) {
            for (pugi::xml_node xf = xfs.first_child(); xf; xf = xf.next_sibling()) {
                if (!Is(xf, "xf")) continue;
                const char* id = Attr(xf, "numFmtId");
                int64_t n = id ? std::atoll(id) : 0;
                auto it = custom.find(n);
                // A code defined in the file takes precedence over the built-in meaning of the
                // same id. An xf without a date format still adds an entry, None, which keeps the
                // positions in step with the cells' style indexes.
                xf_formats.push_back(it != custom.end() ? it->second : BuiltinFormat(n));
            }
        }
    }

    // The rows of <sheetData> (or of a fragment of it) into the builder.
    void ReadRows(WorksheetBuilder& b, const pugi::xml_node& parent, int64_t& row, const WorksheetInfo& info) const {
        // Damaged throws, so the code after a call to this can rely on a valid position. The
        // reference is cut to 40 characters to keep the message short.
        auto bad_ref = [&](std::string_view ref) {
            Damaged("the sheet " + Quoted(info.name) + " has a cell reference that is not valid (" +
                    Quoted(ref.substr(0, 40)) + ")");
        };
        for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling()) {
            if (!Is(r, "row")) continue;
            // A row without a number follows the one before it: after r="5" comes 6. The counter
            // belongs to the caller, so that the count runs on from one slice to the next.
            if (const char* rr = Attr(r, "r")) {
                std::string_view t = Trim(rr);
                int64_t v = 0;
                auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                if (ec != std::errc() || p != t.data() + t.size() || v < 1 || v > kMaxRow) bad_ref(rr);
                row = v;
            } else {
                if (++row > kMaxRow) bad_ref("row " + std::to_string(row));
            }
            int64_t column = 0;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (!Is(c, "c")) continue;
                int64_t cell_row = row;
                if (const char* cr = Attr(c, "r")) {
                    // The reference sets both cell_row and column, so it decides where its cell
                    // goes. A cell without one takes the next column of the current row: in row 5,
                    // D5 comes after C5.
                    if (!ParseCellAddress(cr, cell_row, column)) bad_ref(cr);
                } else if (++column > kMaxColumn) {
                    bad_ref("column " + std::to_string(column));
                }
                ReadCell(b, c, cell_row, column, info);
            }
        }
    }

    Worksheet ReadSheet(size_t index) const {
        const WorksheetInfo& info = sheets.at(index);
        std::optional<std::string> xml = ReadPart(info.part);
        if (!xml) Damaged("the part of the sheet " + Quoted(info.name) + " is missing");
        Worksheet ws;
        WorksheetBuilder b(ws);
        int64_t row = 0;
        // A large sheet is parsed a slice of rows at a time, so that the
        // parsed form of only one slice is in memory with the sheet's text.
        SheetLayout layout;
        if (FindRowSlices(*xml, static_cast<size_t>(std::max<int64_t>(1, limits.slice_bytes)), layout)) {
            std::string outline = xml->substr(0, layout.rows_begin) + xml->substr(layout.rows_end);
            pugi::xml_document doc;
            ParseXml(outline, doc, info.part);
            pugi::xml_node root = doc.document_element();
            // FindRowSlices does not look at the name of the root, so it is checked here on the
            // outline, where sheetData remains but holds no rows. The outline's tree is then
            // released before the first slice is parsed.
            if (!Is(root, "worksheet") || !Child(root, "sheetData"))
                Damaged("the part of the sheet " + Quoted(info.name) + " holds no worksheet");
            doc.reset();
            ParseSlices(*xml, info.part, layout, [&](const pugi::xml_node& rows) { ReadRows(b, rows, row, info); });
        } else {
            pugi::xml_document doc;
            ParseXml(*xml, doc, info.part);
            pugi::xml_node root = doc.document_element();
            if (!Is(root, "worksheet")) Damaged("the part of the sheet " + Quoted(info.name) + " holds no worksheet");
            // A worksheet without sheetData has no cells and is returned empty, not reported as
            // damaged.
            if (pugi::xml_node data = Child(root, "sheetData")) ReadRows(b, data, row, info);
        }
        b.Finish(info.name);
        return ws;
    }

    void ReadCell(WorksheetBuilder& b, const pugi::xml_node& c, int64_t row, int64_t column,
                  const WorksheetInfo& info) const {
        const char* t_attr = Attr(c, "t");
        std::string_view type = t_attr ? std::string_view(t_attr) : std::string_view("n");
        pugi::xml_node v = Child(c, "v");
        std::string_view value = v ? std::string_view(v.child_value()) : std::string_view();
        pugi::xml_node is = Child(c, "is");
        // An is element without a v is read as inline text whatever the type says. The text is
        // decoded straight into the builder's text, between Mark and AddFrom, which saves a
        // temporary string.
        if (type == "inlineStr" || (is && !v)) {
            size_t mark = b.Mark();
            if (is) AppendStringItem(b.Text(), is);
            b.AddFrom(mark, row, column, CellKind::Text);
            return;
        }
        // A cell can be present for its style alone; without a value nothing is stored for it.
        if (!v) return;
        if (type == "s") {
            std::string_view t = Trim(value);
            uint64_t idx = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), idx);
            // The whole trimmed text has to be a number, so "3x", "-1" and an empty value fail.
            // The index is used on shared_end without a further test below, so the range check
            // belongs here.
            if (ec != std::errc() || p != t.data() + t.size() || idx >= shared_end.size())
                Damaged("the cell " + ColumnLetters(column) + std::to_string(row) + " of the sheet " +
                        Quoted(info.name) + " refers to a shared string that does not exist");
            // A string starts where the one before it ends, and the first starts at 0. With the
            // ends 2, 2 and 5, index 2 covers bytes 2 to 4 and index 1 is empty.
            const size_t begin = idx == 0 ? 0 : static_cast<size_t>(shared_end[static_cast<size_t>(idx) - 1]);
            b.Add(row, column, CellKind::Text,
                  std::string_view(shared_text).substr(begin, static_cast<size_t>(shared_end[static_cast<size_t>(idx)]) - begin));
        } else if (type == "str") {
            size_t mark = b.Mark();
            AppendCellString(b.Text(), value);
            b.AddFrom(mark, row, column, CellKind::Text);
        } else if (type == "b") {
            std::string_view t = Trim(value);
            bool on = !(t == "0" || t == "false" || t.empty());
            b.Add(row, column, CellKind::Boolean, on ? "True" : "False");
        } else if (type == "e") {
            size_t mark = b.Mark();
            AppendCellString(b.Text(), Trim(value));
            b.AddFrom(mark, row, column, CellKind::Error);
        } else if (type == "d") {
            b.Add(row, column, CellKind::Date, IsoDateText(value));
        } else {
            std::string_view t = Trim(value);
            double d = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            // from_chars also accepts "inf" and "nan", and reports 1E999 as out of range. These,
            // like a number with other characters behind it, are kept as text, so the content is
            // not lost; an empty value adds nothing.
            if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(d)) {
                size_t mark = b.Mark();
                AppendCellString(b.Text(), t);
                b.AddFrom(mark, row, column, CellKind::Text);
                return;
            }
            DateFormat fmt = DateFormat::None;
            if (const char* s = Attr(c, "s")) {
                uint64_t xf = 0;
                std::string_view st = Trim(s);
                auto [sp, sec] = std::from_chars(st.data(), st.data() + st.size(), xf);
                // A style index that cannot be read or lies past the table leaves the format at
                // None, and the value is stored as a plain number.
                if (sec == std::errc() && sp == st.data() + st.size() && xf < xf_formats.size())
                    fmt = xf_formats[static_cast<size_t>(xf)];
            }
            if (fmt != DateFormat::None) {
                // A serial that has no date form, such as -1, falls through and is stored as a
                // number in spite of its format.
                if (std::optional<std::string> date = SerialDateText(d, date1904, fmt)) {
                    b.Add(row, column, CellKind::Date, *date);
                    return;
                }
            }
            b.Add(row, column, CellKind::Number, FormatSpreadsheetNumber(d));
        }
    }
};

// These are defined here, where Impl is complete, because unique_ptr must be able to delete it.
// Moving a Workbook moves only the pointer, so bytes keeps the address that the open archive reads
// from.
Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::Open(const std::filesystem::path& path, const WorkbookLimits& limits) {
    std::string name = path.string();
    std::error_code ec;
    // Tested before opening, because some platforms open a folder as a stream and fail only on the
    // first read. With ec passed, a failed test does not throw; it counts as no folder, and
    // opening then gives the reason.
    if (std::filesystem::is_directory(path, ec))
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it is a folder.");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Copied at once, since building the message may change errno; a 0 means that no reason is
        // known.
        int err = errno;
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: " +
                            (err ? std::strerror(err) : "it cannot be read") + ".");
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it cannot be read.");
    // The size is compared before the buffer is allocated, so a file that is too large costs no
    // memory. tellg gives -1 when it cannot tell a position, which the line above has caught.
    if (size > limits.max_file_bytes)
        throw WorkbookError("The workbook " + Quoted(name) + " is too large to read (more than " +
                            SizeText(limits.max_file_bytes) + ").");
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size))
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it cannot be read.");
    return FromBytes(std::move(bytes), name, limits);
}

Workbook Workbook::FromBytes(std::string bytes, std::string_view display_name, const WorkbookLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(display_name);
    impl->limits = limits;
    // The bytes have to be in their final place before the archive is opened on them, since it
    // keeps pointing there.
    impl->bytes = std::move(bytes);
    const std::string& name = impl->name;
    // Repeats the test made in Open, because bytes can also be passed here directly.
    if (static_cast<int64_t>(impl->bytes.size()) > limits.max_file_bytes)
        throw WorkbookError("The workbook " + Quoted(name) + " is too large to read (more than " +
                            SizeText(limits.max_file_bytes) + ").");
    if (impl->bytes.empty())
        throw WorkbookError("The file " + Quoted(name) + " is not an .xlsx workbook: it is empty.");

    // An encrypted workbook is an OLE compound file holding the encrypted
    // package; so is a binary workbook of the older format.
    static const char kOle[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // Tested before the zip library sees the bytes, so that these files get a message of their own
    // and not only a note that they are no workbook.
    if (StartsWith(impl->bytes, std::string_view(kOle, 8))) {
        if (ContainsUtf16Name(impl->bytes, "EncryptionInfo") || ContainsUtf16Name(impl->bytes, "EncryptedPackage"))
            impl->Encrypted();
        throw WorkbookError("The file " + Quoted(name) +
                            " is not an .xlsx workbook: it is an older binary Office file (such as an Excel "
                            "97-2003 .xls workbook). Save it as an Excel workbook (.xlsx) and try again.");
    }

    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves the memory with impl: the library reads it there and does not free it.
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &err);
    if (!src) {
        zip_error_fini(&err);
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: out of memory.");
    }
    // On success the archive takes over src; on failure it stays with the caller, hence the
    // zip_source_free below. The error text is copied before zip_error_fini releases what it may
    // point to.
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
        int code = zip_error_code_zip(&err);
        std::string why = zip_error_strerror(&err);
        zip_source_free(src);
        zip_error_fini(&err);
        if (code == ZIP_ER_NOZIP)
            throw WorkbookError("The file " + Quoted(name) + " is not an .xlsx workbook.");
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD) impl->Encrypted();
        impl->Damaged("its zip archive cannot be read (" + why + ")");
    }
    zip_error_fini(&err);
    // Handed to impl right away, because the steps below can throw; from here on ZipCloser closes
    // the archive.
    impl->zip.reset(z);
    zip_int64_t entries = zip_get_num_entries(z, 0);
    if (entries < 0 || entries > limits.max_entries)
        throw WorkbookError("The workbook " + Quoted(name) + " cannot be read safely: it holds more than " +
                            std::to_string(limits.max_entries) + " parts.");
    impl->Load();
    return Workbook(std::move(impl));
}

const std::vector<WorksheetInfo>& Workbook::Sheets() const { return impl_->sheets; }

std::optional<size_t> Workbook::FindSheet(std::string_view name) const {
    // The comparison is exact, case included, and the first match wins. The index counts
    // worksheets alone, since Load leaves chart, dialog and macro sheets out of the list.
    for (size_t i = 0; i < impl_->sheets.size(); ++i)
        if (impl_->sheets[i].name == name) return i;
    return std::nullopt;
}

Worksheet Workbook::ReadSheet(size_t index) const {
    if (index >= impl_->sheets.size()) throw std::out_of_range("Workbook::ReadSheet: no such worksheet");
    // The sheet is decompressed and parsed anew at each call, and the result belongs to the
    // caller.
    return impl_->ReadSheet(index);
}

std::string Workbook::Cell(size_t sheet, std::string_view address) {
    // Only the last sheet is kept, so going back and forth between two sheets parses one at each
    // change. The index is set after the read, so if ReadSheet throws, the sheet held before and
    // its index still belong together.
    if (impl_->cached_index != sheet) {
        impl_->cached = ReadSheet(sheet);
        impl_->cached_index = sheet;
    }
    // Returned as a copy, because a later call for another sheet replaces the text that the view
    // points into.
    return std::string(impl_->cached.Cell(address));
}

const std::string& Workbook::DisplayName() const { return impl_->name; }

// ---- free functions ----------------------------------------------------

bool ParseCellAddress(std::string_view address, int64_t& row, int64_t& column) {
    // Reads optional "$" signs, letters and digits, as in "AB12" or "$A$1". row and column are
    // written only on success, so a caller's values survive a reference that fails.
    size_t i = 0;
    if (i < address.size() && address[i] == '$') ++i;
    int64_t col = 0;
    size_t letters = 0;
    while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i]))) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(address[i])));
        // Three letters are enough for XFD and keep col small. The test for A to Z turns away
        // other letters that isalpha accepts in some locales.
        if (c < 'A' || c > 'Z' || ++letters > 3) return false;
        // Base 26 with A as 1 and no zero digit: "AB" gives 1 * 26 + 2 = 28, and "XFD" gives
        // 16384, the last column allowed.
        col = col * 26 + (c - 'A' + 1);
        ++i;
    }
    if (letters == 0 || col > kMaxColumn) return false;
    if (i < address.size() && address[i] == '$') ++i;
    int64_t r = 0;
    size_t digits = 0;
    while (i < address.size() && address[i] >= '0' && address[i] <= '9') {
        // Seven digits are enough for the last row and keep r far from overflowing. Leading zeros
        // count toward them.
        if (++digits > 7) return false;
        r = r * 10 + (address[i] - '0');
        ++i;
    }
    // Requiring i at the end makes a range such as "A1:B2" or a trailing blank fail.
    if (digits == 0 || i != address.size() || r < 1 || r > kMaxRow) return false;
    row = r;
    column = col;
    return true;
}

std::string ColumnLetters(int64_t column) {
    std::string out;
    while (column > 0) {
        // The inverse of the letters in ParseCellAddress. Taking 1 off before each division makes
        // up for the missing zero digit: 28 gives remainder 1, B, then 1 gives remainder 0, A, so
        // "AB"; 26 gives "Z". Zero and negative columns give an empty text.
        int64_t rem = (column - 1) % 26;
        out.insert(out.begin(), static_cast<char>('A' + rem));
        column = (column - 1) / 26;
    }
    return out;
}

std::string FormatSpreadsheetNumber(double value) {
    // Negative zero equals 0 and is caught here too; it would otherwise print as "-0".
    if (value == 0 || !std::isfinite(value)) return "0";
    char buf[40];
    // Fifteen significant digits hide the rounding noise of binary fractions: 0.1 + 0.2, stored as
    // 0.30000000000000004, prints as "0.3".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    // "%G" already drops trailing zeros; the exponent needs no more than two
    // digits of padding ("1E+20", "1.5E-05"), which it gives.
    return buf;
}

}  // namespace vellory
