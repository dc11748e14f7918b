// The MARCXML record scanner.
#include "marc/xml/xml_marcxml_scanner.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The local part of an element name: after its last ":".
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

void MarcXmlRecordScanner::Feed(std::string_view block) {
  Compact();
  buffer_.append(block);
  fed_ += static_cast<int64_t>(block.size());
}

void MarcXmlRecordScanner::Compact() {
  // What lies before the open record (or the scan outside records) is not
  // needed again; dropping it keeps the buffer to about one record.
  size_t keep = inRecord_ && !skipping_ ? recordStart_ : scan_;
  if (consumed_ > keep) keep = consumed_;
  if (keep == 0) return;
  buffer_.erase(0, keep);
  base_ += static_cast<int64_t>(keep);
  scan_ -= keep;
  recordStart_ = recordStart_ >= keep ? recordStart_ - keep : 0;
  consumed_ = 0;
}

bool MarcXmlRecordScanner::Classify(size_t at, Construct& what, size_t& end) {
  const std::string_view b = buffer_;
  what = Construct::kOther;
  auto endOf = [&](std::string_view closer, size_t from) {
    const size_t close = b.find(closer, from);
    if (close == std::string_view::npos) return false;
    end = close + closer.size();
    return true;
  };
  const std::string_view rest = b.substr(at);
  const char second = rest.size() > 1 ? rest[1] : '\0';
  if (rest.size() < 2 && !finished_) return false;
  if (inRecord_ && second != '!' && second != '?') {
    // Inside a record only its end tag matters: any other tag is passed
    // over from its "<" to the next one (a "<" cannot stand inside a tag of
    // well-formed XML).
    if (second != '/') {
      end = at + 1;
      return true;
    }
    const size_t n = recordName_.size();
    if (rest.size() < n + 3) {
      if (!finished_) return false;
      end = at + 2;
      return true;
    }
    const char after = rest[n + 2];
    if (rest.compare(2, n, recordName_) != 0 || !(after == '>' || IsXmlBlank(after))) {
      end = at + 2;
      return true;
    }
  }
  // Too short yet to tell a comment or CDATA from another "<!" construct.
  if (!finished_ && rest.size() < 9 && (second == '!' || rest.size() < 2)) return false;
  if (second == '!' && rest.substr(0, 4) == "<!--") return endOf("-->", at + 4);
  if (second == '!' && rest.substr(0, 9) == "<![CDATA[") return endOf("]]>", at + 9);
  if (second == '?') return endOf("?>", at + 2);
  if (second == '!') {
    const size_t gt = b.find('>', at + 2);
    const size_t bracket = b.find('[', at + 2);
    if (bracket != std::string_view::npos && (gt == std::string_view::npos || bracket < gt))
      return endOf("]>", bracket);
    if (gt == std::string_view::npos) return false;
    end = gt + 1;
    return true;
  }
  // A tag: up to a ">" outside quotation marks.
  const bool endTag = second == '/';
  size_t p = at + (endTag ? 2 : 1);
  const size_t nameFrom = p;
  while (p < b.size() && !IsXmlBlank(b[p]) && b[p] != '>' && b[p] != '/') ++p;
  const std::string_view name = b.substr(nameFrom, p - nameFrom);
  char quote = 0;
  for (; p < b.size(); ++p) {
    const char c = b[p];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (p >= b.size()) return false;
  end = p + 1;
  if (endTag) {
    if (inRecord_ && name == recordName_) what = Construct::kRecordEnd;
  } else if (!inRecord_ && LocalName(name) == "record") {
    what = b[p - 1] == '/' ? Construct::kSelfClosedRecord : Construct::kRecordStart;
    recordName_.assign(name);
  }
  return true;
}

bool MarcXmlRecordScanner::Next(std::string_view& record) {
  oversize_ = false;
  while (true) {
    const size_t lt = buffer_.find('<', scan_);
    if (lt == std::string::npos) {
      scan_ = buffer_.size();
      break;
    }
    Construct what;
    size_t end = 0;
    if (!Classify(lt, what, end)) {
      if (!finished_) {
        scan_ = lt;  // looked at again when more has come
        if (inRecord_ && !skipping_ && buffer_.size() - recordStart_ > kMaxRecordText) {
          skipping_ = true;
          skippedBefore_ = base_ + static_cast<int64_t>(recordStart_);
        }
        return false;
      }
      scan_ = buffer_.size();
      break;
    }
    scan_ = end;
    switch (what) {
      case Construct::kOther:
        if (inRecord_ && !skipping_ && scan_ - recordStart_ > kMaxRecordText) {
          skipping_ = true;
          skippedBefore_ = base_ + static_cast<int64_t>(recordStart_);
        }
        break;
      case Construct::kSelfClosedRecord: break;  // an empty record holds nothing
      case Construct::kRecordStart:
        inRecord_ = true;
        recordStart_ = lt;
        break;
      case Construct::kRecordEnd:
        inRecord_ = false;
        offset_ = skipping_ ? skippedBefore_ : base_ + static_cast<int64_t>(recordStart_);
        length_ = base_ + static_cast<int64_t>(end) - offset_;
        consumed_ = end;
        if (skipping_) {
          skipping_ = false;
          oversize_ = true;
          record = std::string_view();
        } else {
          record = std::string_view(buffer_).substr(recordStart_, end - recordStart_);
        }
        return true;
    }
    if (skipping_) {
      // Nothing of a record being passed over is kept.
      consumed_ = scan_;
      recordStart_ = scan_;
    }
  }
  if (finished_ && inRecord_) {
    // A record left open at the end of the text: what there is of it.
    inRecord_ = false;
    offset_ = skipping_ ? skippedBefore_ : base_ + static_cast<int64_t>(recordStart_);
    length_ = base_ + static_cast<int64_t>(buffer_.size()) - offset_;
    consumed_ = buffer_.size();
    if (skipping_) {
      skipping_ = false;
      oversize_ = true;
      record = std::string_view();
    } else {
      record = std::string_view(buffer_).substr(recordStart_);
    }
    return true;
  }
  if (!inRecord_) consumed_ = scan_;
  return false;
}

}  // namespace vellory
