// The MARCXML record scanner.
#include "marc/xml/xml_marcxml_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
  fed_ += static_cast<int64_t>(block.size());
  if (Failed()) return;
  Compact();
  buffer_.append(block);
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
  what = Construct::kOther;
  if (pending_ == Pending::kNone) {
    if (!Begin(at, end)) return false;
    if (pending_ == Pending::kNone) return true;  // settled by its first octets
  }
  if (!FindEnd(at, end)) return false;
  if (pending_ == Pending::kTag) {
    // A tag: only a record's start and end tags matter.
    const bool endTag = buffer_[at + 1] == '/';
    const size_t nameFrom = at + (endTag ? 2 : 1);
    const std::string_view name = std::string_view(buffer_).substr(nameFrom, at + nameEnd_ - nameFrom);
    if (endTag) {
      if (inRecord_ && name == recordName_) what = Construct::kRecordEnd;
    } else if (!inRecord_ && LocalName(name) == "record") {
      what = buffer_[end - 2] == '/' ? Construct::kSelfClosedRecord : Construct::kRecordStart;
      recordName_.assign(name);
    }
  }
  return true;
}

bool MarcXmlRecordScanner::Begin(size_t at, size_t& end) {
  const std::string_view rest = std::string_view(buffer_).substr(at);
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
  if (second == '!' && rest.substr(0, 4) == "<!--") {
    pending_ = Pending::kComment;
    resume_ = 4;
  } else if (second == '!' && rest.substr(0, 9) == "<![CDATA[") {
    pending_ = Pending::kCData;
    resume_ = 9;
  } else if (second == '?') {
    pending_ = Pending::kInstruction;
    resume_ = 2;
  } else if (second == '!') {
    pending_ = Pending::kDeclaration;
    resume_ = 2;
  } else {
    pending_ = Pending::kTag;
    resume_ = second == '/' ? 2 : 1;
    nameEnd_ = 0;
    quote_ = 0;
  }
  return true;
}

bool MarcXmlRecordScanner::FindEnd(size_t at, size_t& end) {
  const std::string_view b = buffer_;
  // The search for `closer` goes on where it stopped, a partial closer at
  // the end of the text looked at again.
  auto closedBy = [&](std::string_view closer) {
    const size_t close = b.find(closer, at + resume_);
    if (close == std::string_view::npos) {
      const size_t seen = b.size() - at;
      if (seen >= closer.size()) resume_ = std::max(resume_, seen - closer.size() + 1);
      return false;
    }
    end = close + closer.size();
    return true;
  };
  switch (pending_) {
    case Pending::kNone: return false;
    case Pending::kComment: return closedBy("-->");
    case Pending::kCData: return closedBy("]]>");
    case Pending::kInstruction: return closedBy("?>");
    case Pending::kDeclaration: {
      // Up to a ">", or from a "[" before it to "]>" (an internal subset).
      const size_t hit = b.find_first_of("[>", at + resume_);
      if (hit == std::string_view::npos) {
        resume_ = b.size() - at;
        return false;
      }
      if (b[hit] == '>') {
        end = hit + 1;
        return true;
      }
      pending_ = Pending::kSubset;
      resume_ = hit - at;
      return closedBy("]>");
    }
    case Pending::kSubset: return closedBy("]>");
    case Pending::kTag: return FindTagEnd(at, end);
  }
  return false;
}

bool MarcXmlRecordScanner::FindTagEnd(size_t at, size_t& end) {
  const std::string_view b = buffer_;
  size_t p = at + resume_;
  if (nameEnd_ == 0) {
    while (p < b.size() && !IsXmlBlank(b[p]) && b[p] != '>' && b[p] != '/') ++p;
    if (p >= b.size()) {
      resume_ = p - at;
      return false;
    }
    nameEnd_ = p - at;
  }
  // Up to a ">" outside quotation marks.
  while (true) {
    p = quote_ != 0 ? b.find(quote_, p) : b.find_first_of("\"'>", p);
    if (p == std::string_view::npos) {
      resume_ = b.size() - at;
      return false;
    }
    if (quote_ != 0) {
      quote_ = 0;
    } else if (b[p] == '>') {
      end = p + 1;
      return true;
    } else {
      quote_ = b[p];
    }
    ++p;
  }
}

void MarcXmlRecordScanner::Fail(size_t at) {
  const char* what = "a tag";
  switch (pending_) {
    case Pending::kComment: what = "a comment"; break;
    case Pending::kCData: what = "a CDATA section"; break;
    case Pending::kInstruction: what = "a processing instruction"; break;
    case Pending::kDeclaration:
    case Pending::kSubset: what = "a declaration"; break;
    case Pending::kNone:
    case Pending::kTag: break;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%s at offset %lld is longer than the longest record read (%lld octets)", what,
                static_cast<long long>(base_ + static_cast<int64_t>(at)), static_cast<long long>(kMaxRecordText));
  error_ = text;
  pending_ = Pending::kNone;
  inRecord_ = false;
  std::string().swap(buffer_);
  scan_ = recordStart_ = consumed_ = 0;
}

bool MarcXmlRecordScanner::Next(std::string_view& record) {
  oversize_ = false;
  if (Failed()) return false;
  while (true) {
    const size_t lt = buffer_.find('<', scan_);
    if (lt == std::string::npos) {
      scan_ = buffer_.size();
      break;
    }
    Construct what;
    size_t end = 0;
    const bool whole = Classify(lt, what, end);
    // A construct longer than a record may be is not kept, closed or not.
    if ((whole ? end : buffer_.size()) - lt > kMaxRecordText) {
      Fail(lt);
      return false;
    }
    if (whole) pending_ = Pending::kNone;
    if (!whole) {
      if (!finished_) {
        scan_ = lt;  // looked at again when more has come
        if (inRecord_ && !skipping_ && buffer_.size() - recordStart_ > kMaxRecordText) {
          skipping_ = true;
          skippedBefore_ = base_ + static_cast<int64_t>(recordStart_);
        }
        return false;
      }
      pending_ = Pending::kNone;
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
