// Adding subfields (SfdAdd and the two insertions, with their stored forms
// and placement) and editing, deleting and moving them.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
using marc_internal::IsText;
using marc_internal::kDelimiter;

// True for tags such as 001 and 008, but not for 010.
bool CurrentTagIsControl(std::string_view tag) { return tag.size() >= 2 && tag[0] == '0' && tag[1] == '0'; }
}  // namespace

// ---- Hooks of the normalization routines ----------------------------------------

std::string_view Utf8MarcRecordClass::RemoveNonfilingForForms(std::string_view tag, std::string_view indicators,
                                                              std::string_view text) {
  // The first $a is compared without its nonfiling part: "A" rules for an
  // authority record (leader/06 "z"), "B" rules otherwise. Most fields have
  // none (no non-sort marks, no nonfiling count): the text is used as it is.
  const bool authority = leader_.size() >= 7 && leader_[6] == 'z';  // GetLeaderValue(6, 1) == "z"
  // The character '0' stands for no nonfiling count; just the listed tags replace it with an
  // indicator.
  char count = '0';
  if (indicators.size() >= 2 && tag.size() == 3 && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' &&
      tag[2] >= '0' && tag[2] <= '9') {
    // The tags with a nonfiling indicator, by number.
    const int n = (tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0');
    // The same tag can keep its count in different places: 130 uses the second indicator in an
    // authority record and the first one otherwise. A 245 with the indicators "14" gives '4'.
    if (authority) {
      if (n == 130 || n == 430 || n == 530) count = indicators[1];
    } else if (n == 130 || n == 630 || n == 730 || n == 740) {
      count = indicators[0];
    } else if (n == 240 || n == 242 || n == 243 || n == 245 || n == 440 || n == 830) {
      count = indicators[1];
    }
  }
  bool marks = false;
  if (utf8Mode_) {
    // Both marks begin with C2: one pass looks at what follows each C2.
    for (size_t p = text.find('\xC2'); p != std::string_view::npos && !marks; p = text.find('\xC2', p + 1))
      marks = p + 1 < text.size() && (text[p + 1] == '\x98' || text[p + 1] == '\x9C');
  } else {
    // Outside UTF-8 the two marks are single bytes, so no lead byte has to be checked.
    marks = text.find('\x88') != std::string_view::npos || text.find('\x89') != std::string_view::npos;
  }
  // Hands back the caller's own view, not a copy. SfdAdd recognises an unchanged text by this
  // identity of address and length.
  if (!marks && (count < '1' || count > '9')) return text;
  std::string ind(indicators);
  // The result is a view, so the string behind it is kept in a member. It holds until the next
  // call that gets this far.
  nonfilingForm_ = RemoveNonfilingCharacters(authority ? "A" : "B", tag, ind, text, true);
  return nonfilingForm_;
}

void Utf8MarcRecordClass::StoreSubfieldForms(SubfieldEntry& s, std::string_view tag, std::string_view formText,
                                             bool firstOfField, bool insertBefore) {
  // Code and Text of the entry have to be set before this call, since both forms may be made from
  // them.
  s.FormsPending = false;
  NormStringInto(formText, true, "V", s.NormForm);
  if (s.Code == "a") {
    const size_t comma = formText.find(',');
    // A heading is split at its first comma: "Smith, John" joins the "V" form of "Smith" and the
    // "P" form of " John" with a comma and a blank. A comma at the very end has nothing behind it
    // and doesn't split.
    if (comma != std::string_view::npos && comma + 1 < formText.size()) {
      s.NacoForm =
          NormString(formText.substr(0, comma), true, "V") + ", " + NormString(formText.substr(comma + 1), true, "P");
    } else if (firstOfField || !insertBefore) {
      // Without a usable comma, a first $a or one inserted after another subfield gets the plain
      // "P" form; one inserted before another goes through StoreNacoForm.
      NormStringInto(formText, true, "P", s.NacoForm);
    } else {
      StoreNacoForm(tag, s.Code, s.Text, s.NacoForm);
    }
  } else {
    StoreNacoForm(tag, s.Code, s.Text, s.NacoForm);
  }
}

// Packs the settings under which forms are made into one number, so a later change shows up in a
// single comparison. A character set that isn't one character, or a format longer than one,
// doesn't fit and gives kNoFormContext.
uint32_t Utf8MarcRecordClass::FormContextNow() const {
  if (characterSetOut_.size() != 1 || marcRecordFormat_.size() > 1) return kNoFormContext;
  // The character object, once made, may have been given another scheme
  // than the object's own; before it is made it will start with that one.
  const bool schemeP = charClass_ ? charClass_->NormalizationScheme() == "P" : normalizationScheme_ == "P";
  // Bit 0 is UTF-8, bit 1 the scheme "P", bit 2 says a format is set, bits 8 to 15 hold the
  // character set and bits 16 to 23 the format. UTF-8 with another scheme, set "U" and format "A"
  // gives 0x415505.
  uint32_t context = (utf8Mode_ ? 1u : 0u) | (schemeP ? 2u : 0u);
  context |= static_cast<uint32_t>(static_cast<unsigned char>(characterSetOut_[0])) << 8;
  if (!marcRecordFormat_.empty())
    context |= 4u | static_cast<uint32_t>(static_cast<unsigned char>(marcRecordFormat_[0])) << 16;
  return context;
}

void Utf8MarcRecordClass::DeferSubfieldForms(SubfieldEntry& s, std::string_view tag, bool firstOfField,
                                             bool insertBefore) {
  // While a context is held, its value is used without being worked out again for each subfield.
  const uint32_t context = formContextHeld_ ? formContextHeldValue_ : FormContextNow();
  // Settings that can't be recorded couldn't be brought back later either, so the forms are made
  // at once.
  if (context == kNoFormContext) {
    StoreSubfieldForms(s, tag, s.Text, firstOfField, insertBefore);
    return;
  }
  s.FormsPending = true;
  // Folds the two placement flags into the one condition that StoreSubfieldForms tests.
  // SettleSubfieldForms passes it as firstOfField with insertBefore true, where the test "plain or
  // not before" comes down to this value.
  s.FormNacoPlain = firstOfField || !insertBefore;
  s.FormContext = context;
  // The text isn't recorded, only the tag: forms are made from s.Text as it stands at first use.
  // Code that changes the text of a pending entry therefore has to settle it first or clear the
  // mark.
  s.FormTag.assign(tag);
}

// Makes the deferred forms at first use. Calls after that return at the first line until the
// subfield is deferred again.
void Utf8MarcRecordClass::SettleSubfieldForms(const SubfieldEntry& cs) const {
  if (!cs.FormsPending) return;
  // The forms are a cache of the subfield's stored state: making them
  // changes nothing a caller sees but the caches of the comparison forms.
  auto& self = const_cast<Utf8MarcRecordClass&>(*this);
  auto& s = const_cast<SubfieldEntry&>(cs);
  s.FormsPending = false;
  const uint32_t now = FormContextNow();
  if (now == s.FormContext) {
    self.StoreSubfieldForms(s, s.FormTag, s.Text, s.FormNacoPlain, true);
    return;
  }
  // The state changed since the subfield was stored: the forms are made in
  // the state recorded then, which is put back afterwards.
  const bool utf8 = utf8Mode_;
  const std::string setOut = characterSetOut_;
  const std::string format = marcRecordFormat_;
  Utf8CharClass& cc = self.CharClass();
  // Kept as a plain character so that the scheme can be put back from a copy of its own, after the
  // object has been switched.
  const char scheme = cc.NormalizationScheme() == "P" ? 'P' : 'V';
  self.utf8Mode_ = (s.FormContext & 1u) != 0;
  cc.NormalizationScheme((s.FormContext & 2u) != 0 ? "P" : "V");
  // Unpacks the layout of FormContextNow: 0x415505 gives back the character set 0x55 and, further
  // down, the format 0x41.
  self.characterSetOut_.assign(1, static_cast<char>((s.FormContext >> 8) & 0xFFu));
  if ((s.FormContext & 4u) != 0) {
    self.marcRecordFormat_.assign(1, static_cast<char>((s.FormContext >> 16) & 0xFFu));
  } else {
    self.marcRecordFormat_.clear();
  }
  self.StoreSubfieldForms(s, s.FormTag, s.Text, s.FormNacoPlain, true);
  // The recorded settings may last only for the one call above; everything else in the object has
  // to see the current ones.
  self.utf8Mode_ = utf8;
  self.characterSetOut_ = setOut;
  self.marcRecordFormat_ = format;
  cc.NormalizationScheme(std::string_view(&scheme, 1));
}

// The reference points into the entry itself. Adding a subfield can move the field's array, so it
// mustn't be kept across such a call.
const std::string& Utf8MarcRecordClass::SubfieldNormForm(const SubfieldEntry& s) const {
  SettleSubfieldForms(s);
  return s.NormForm;
}

const std::string& Utf8MarcRecordClass::SubfieldNacoForm(const SubfieldEntry& s) const {
  SettleSubfieldForms(s);
  return s.NacoForm;
}

// ---- SfdAdd and the insertions --------------------------------------------------

bool Utf8MarcRecordClass::SfdAdd(std::string_view sSubfieldCode, std::string_view sSubfieldText) {
  // Fails only for want of a current field here; later refusals come from the insertion methods.
  if (store_.Field(fldPointer_) == nullptr) return false;
  std::string_view text = sSubfieldText;
  std::string code(sSubfieldCode);
  const std::string tag = store_.Field(fldPointer_)->Tag;

  // Duplicate OCLC numbers: the field receiving a number an earlier 035
  // already holds is deleted (its $a is still stored in it). The first $a
  // of every other 035 is compared; the caller's cursor and remembered
  // searches stay as they were.
  std::string normal;
  if (IsText(tag, "035") && IsText(code, "a") && removeDuplicateOclcNumbers_ && NormalizeOclcNumber(text, normal)) {
    // The view now points into normal, which is declared outside this block so that it lasts until
    // the text is stored.
    text = normal;
    const int64_t remembered = fldPointer_;
    bool duplicate = false;
    std::string other;
    const MarcRecordView view = RecordView();
    for (const MarcFieldView f : view.Fields()) {
      // The receiving field is passed over, or a number it already holds would make it a duplicate
      // of itself.
      if (f.Slot() == remembered || f.Tag() != "035") continue;
      for (const MarcSubfieldView s : f.Subfields()) {
        if (s.Code() != "a") continue;
        duplicate = NormalizeOclcNumber(s.Text(), other) && other == normal;
        // Leaves the loop after the field's first $a, whether its number matched or not.
        break;
      }
      if (duplicate) break;
    }
    if (duplicate) {
      FldDelete();
      ++duplicateOclcFieldsDropped_;
    }
  }

  // $6 first, outside the splitting of a field text.
  if (IsText(code, "6") && !addingSubfieldsFromText_) {
    FieldEntry* f = store_.Field(fldPointer_);
    const std::string key =
        ComputeFieldSortKey(f->Tag, f->Indicators, linkSubfieldMarker_ + std::string(text) + FldText());
    // Looked up again rather than holding the earlier pointer across the calls that made the key.
    f = store_.Field(fldPointer_);
    const size_t marker = key.find(linkSubfieldMarker_);
    // Keeps the key from the marker onwards; a key without the marker leaves LinkKey empty.
    f->LinkKey = marker == std::string::npos ? std::string() : key.substr(marker);
    if (f->SubfieldCount < 0) return SfdInsertAfter("6", text);
    // The $6 goes in front of the first live subfield, so the cursor is moved there for the
    // insertion to stand beside.
    SfdMoveFirst(true);
    if (sfdPointer_ < 0) {
      // Every subfield is deleted: the field starts again with the $6.
      store_.RestartSubfields(fldPointer_);
      return SfdInsertAfter("6", text);
    }
    return SfdInsertBefore("6", text);
  }

  // A code that is blank or not exactly one character is stored as $9, and the record then counts
  // as modified, except in control fields.
  if (code.size() != 1 || code[0] == ' ') {
    code = "9";
    if (!CurrentTagIsControl(tag)) marcRecordModified_ = true;
  }

  FieldEntry* f = store_.Field(fldPointer_);
  bool local5 = false;
  if (IsText(marcRecordFormat_, "A") && IsText(code, "5") && f->SortKey.size() >= 3) {
    int64_t number = 0;
    for (int i = 0; i < 3; ++i) {
      const char c = f->SortKey[static_cast<size_t>(i)];
      // A character that isn't a digit drives the number so far down that later digits can't bring
      // it back: "1a5" ends at -9999995 and fails the range test below.
      number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : -1000000;
    }
    if (number >= 1 && number <= static_cast<int64_t>(fldOrderAuth_.size()))
      local5 = fldOrderAuth_[static_cast<size_t>(number - 1)].SortMethod == 4;
  }

  // A control field holds one text: a further addition replaces it instead of making a second
  // subfield.
  if (f->IsControl && f->SubfieldCount >= 0) {
    SubfieldEntry* s = store_.Subfield(fldPointer_, f->FirstSubfield);
    if (s == nullptr) return false;
    f->Changed = true;
    s->Text.assign(text);
    // Both forms are made right here, so forms still waiting from an earlier store must not be
    // made over them.
    s->FormsPending = false;
    NormStringInto(text, true, "V", s->NormForm);
    StoreNacoForm(tag, code, text, s->NacoForm);
    return true;
  }

  if (f->SubfieldCount >= 0) {
    f->Changed = true;
    // New subfields go behind the last live one, and SfdInsertAfter may then move them to their
    // proper place.
    SfdMoveLast(true);
    if (sfdPointer_ >= 0) {
      const bool stored = SfdInsertAfter(code, text);
      if (local5 && !addingSubfieldsFromText_ && !nuc_.empty()) {
        // The code in $5 ends at the next delimiter, if there is one; blanks around it are dropped
        // before the two lists are searched.
        const std::string c5(TrimBlanks(text.substr(0, text.find(kDelimiter))));
        if (nuc_.find("(" + c5) != std::string::npos ||
            nucSubfield5Spaced_.find(std::string(1, kDelimiter) + "5" + c5) != std::string::npos) {
          std::string t, ind, ft;
          // Tag, indicators and text are copied out before the field is deleted, and the field is
          // then added again from these copies.
          FldLoadInfo(t, ind, ft);
          FldDelete();
          FldAdd(t, ind, ft, false);
        }
      }
      return stored;
    }
    // Reached when all subfields present are deleted: the chain starts afresh and the new one is
    // stored as the first.
    store_.RestartSubfields(fldPointer_);
  }

  // The field's first subfield.
  const int64_t k = store_.NewSubfield(fldPointer_);
  f = store_.Field(fldPointer_);
  // Taken only after NewSubfield, which may move the array and leave older references dangling.
  SubfieldEntry& s = *store_.Subfield(fldPointer_, k);
  FindSfdOrderGroup(code, s.OrderGroup, s.OrderGroupType, s.OrderGroupLetters, sfdHits_, false);
  s.Code = code;
  s.Text = text;
  s.Deleted = false;
  // A first $a with a nonfiling part has its forms made from the text
  // without it, at once; every other subfield's forms wait for first use.
  const std::string_view formText = IsText(code, "a") ? RemoveNonfilingForForms(tag, f->Indicators, text) : text;
  // The same address and length mean that nothing was removed. A shortened text can't be deferred,
  // because deferred forms are made from the full s.Text.
  if (formText.data() == text.data() && formText.size() == text.size()) {
    DeferSubfieldForms(s, tag, true, false);
  } else {
    StoreSubfieldForms(s, tag, formText, true, false);
  }
  store_.LinkSubfieldLast(fldPointer_, k);
  SfdPointer(k);
  return true;
}

bool Utf8MarcRecordClass::SfdInsertBefore(std::string_view sSubfieldCode, std::string_view sSubfieldText) {
  return SfdInsert(sSubfieldCode, sSubfieldText, false);
}

bool Utf8MarcRecordClass::SfdInsertAfter(std::string_view sSubfieldCode, std::string_view sSubfieldText) {
  return SfdInsert(sSubfieldCode, sSubfieldText, true);
}

// Stores one subfield beside the current one and leaves the cursor on it. Control fields and empty
// codes are refused, before anything is changed.
bool Utf8MarcRecordClass::SfdInsert(std::string_view code, std::string_view text, bool after) {
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || f->IsControl || code.empty()) return false;
  // Empty text is accepted only for an $a inserted after another in field 853.
  if (text.empty() && !(after && f->Tag == "853" && code == "a")) return false;
  // Remembered because the cursor moves to the new slot before the linking, which still needs the
  // old neighbour.
  const int64_t saved = sfdPointer_;
  // With subfields present, the insertion needs a current subfield to stand
  // beside; without one nothing is stored (an entry outside the chain would
  // be lost).
  if (f->SubfieldCount >= 0 && !store_.SubfieldIsLinked(fldPointer_, saved)) return false;
  f->Changed = true;

  bool tPrecedes = false;
  // The order group of a repeated letter depends on whether a live $t stands before the new place,
  // so the chain is searched only for such codes.
  if (CurrentSfdOrderRule().RepeatedLetters.find(code) != std::string::npos) {
    for (const MarcSubfieldView e : RecordView().LinkedSubfieldsOf(fldPointer_)) {
      // Inserting before the current subfield leaves that one out, inserting after it takes it in.
      // With the chain a t n and the cursor on t, a code put before t has no $t ahead of it, one
      // put after t has.
      if (!after && e.Slot() == saved) break;
      if (!e.Deleted() && e.Code() == "t") {
        tPrecedes = true;
        break;
      }
      if (e.Slot() == saved) break;
    }
  }
  const std::string tag = f->Tag;
  const int64_t k = store_.NewSubfield(fldPointer_);
  f = store_.Field(fldPointer_);
  SubfieldEntry& s = *store_.Subfield(fldPointer_, k);
  FindSfdOrderGroup(code, s.OrderGroup, s.OrderGroupType, s.OrderGroupLetters, sfdHits_, tPrecedes);
  s.Deleted = false;
  s.Code.assign(code);
  // Blanks at the ends are kept in field 010 and in $0 of format "A"; elsewhere they are trimmed.
  if (tag == "010" || (marcRecordFormat_ == "A" && code == "0")) {
    s.Text.assign(text);
  } else {
    s.Text.assign(TrimBlanks(text));
  }
  DeferSubfieldForms(s, tag, false, !after);
  SfdPointer(k);
  // SubfieldCount is the highest slot number, so 0 means that the new subfield is the only one and
  // has no neighbour to link to.
  if (f->SubfieldCount == 0) {
    store_.LinkSubfieldLast(fldPointer_, k);
    return true;
  }
  if (after) {
    store_.LinkSubfieldAfter(fldPointer_, k, saved);
  } else {
    store_.LinkSubfieldBefore(fldPointer_, k, saved);
  }
  // Has to come after the linking, since placement moves a subfield that is already in the chain.
  PlaceNewSubfield(k, after);
  return true;
}

// ---- Editing ---------------------------------------------------------------------

void Utf8MarcRecordClass::SfdChange(std::string_view sSubfieldCode, std::string_view sSubfieldText) {
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || f->IsControl) return;
  SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  if (s == nullptr) return;
  // Forms still pending are made from Code and Text, so they are settled while these hold the old
  // values.
  SettleSubfieldForms(*s);
  s->Code.assign(sSubfieldCode);
  const bool keepBlanks = f->Tag == "010" && !(marcRecordFormat_ == "A" && sSubfieldCode != "0");
  s->Text.assign(keepBlanks ? sSubfieldText : TrimBlanks(sSubfieldText));
  // The change is carried out by joining the subfields into one field text and storing the field
  // again from it: $a "X" and $b "Y" become delimiter, "aX", delimiter, "bY".
  std::string joined;
  for (const MarcSubfieldView e : RecordView().SubfieldsOf(fldPointer_)) {
    joined.push_back(kDelimiter);
    joined += e.Code();
    joined += e.Text();
  }
  // Copied because ReplaceCurrentField rewrites the field these strings belong to. The pointers f
  // and s are not used after it.
  const std::string tag = f->Tag;
  const std::string indicators = f->Indicators;
  ReplaceCurrentField(tag, indicators, joined);
}

// Marks the subfield as deleted and leaves it in the chain. For $h of a 245 it can also carry the
// punctuation behind the bracket over to the subfield before it.
void Utf8MarcRecordClass::SfdDelete(bool bConsider245HPunctuation) {
  FieldEntry* f = store_.Field(fldPointer_);
  SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  if (f == nullptr || s == nullptr) return;
  const bool repair = bConsider245HPunctuation && s->Code == "h" && f->Tag == "245";
  std::string tail;
  if (repair) {
    // Rat counts from 1 and gives 0 for no match, so the position found is also the offset just
    // behind the match: "[text] :" gives 6 and the tail " :".
    int64_t pos = Rat(s->Text, "]");
    const std::string& norm = SubfieldNormForm(*s);
    // Without a bracket, the last character of the comparison form marks where the wording ends.
    // If that is M, "film /" gives position 4 and the tail " /".
    if (pos == 0 && !norm.empty()) {
      const std::string last(1, static_cast<char>(std::tolower(static_cast<unsigned char>(norm.back()))));
      pos = Rat(s->Text, last);
    }
    if (pos > 0) tail = s->Text.substr(static_cast<size_t>(pos));
  }
  s->Deleted = true;
  f->Changed = true;
  if (!repair) return;
  // With no punctuation to hand on, the field gets a full stop if its remaining text ends in a
  // letter or digit.
  if (tail.empty()) {
    const std::string text = FldText();
    if (!text.empty() && std::isalnum(static_cast<unsigned char>(text.back()))) FldText(text + ".");
    return;
  }
  const int64_t remembered = sfdPointer_;
  if (SfdMovePrev(true)) {
    const std::string prev = SfdText();
    // The tail is added only if the previous subfield doesn't end with it already: "Title" becomes
    // "Title :", while "Title :" stays.
    if (prev.size() < tail.size() || prev.compare(prev.size() - tail.size(), tail.size(), tail) != 0) {
      SfdText(prev + tail);
    } else {
      // Stored again all the same, so the deleted $h leaves the field.
      SfdText(prev);
    }
  }
  SfdPointer(remembered);
}

// Moves the current subfield one place towards the front, then goes on for as long as
// SfdPlacementDirection answers -1 and something stands before it.
void Utf8MarcRecordClass::SfdShiftLeft() {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  const int64_t p = store_.PrevSubfield(fldPointer_, sfdPointer_);
  if (s == nullptr || p == -1) return;
  const int64_t slot = sfdPointer_;
  // Unlinked first, because the store refuses to link a slot that is already in a chain.
  store_.UnlinkSubfield(fldPointer_, slot);
  store_.LinkSubfieldBefore(fldPointer_, slot, p);
  // A call made from the loop below, or from SfdShiftRight, takes a single step and clears the
  // flag, so the repeating stays with the outer call and doesn't nest.
  if (shiftInProgress_) {
    shiftInProgress_ = false;
    return;
  }
  while (SfdPlacementDirection(slot) == -1 && store_.PrevSubfield(fldPointer_, slot) != -1) {
    shiftInProgress_ = true;
    SfdShiftLeft();
  }
}

// Takes one step towards the end. If the placement rule then answers -1, one step left undoes it,
// and the chain is as it was.
void Utf8MarcRecordClass::SfdShiftRight() {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  const int64_t n = store_.NextSubfield(fldPointer_, sfdPointer_);
  if (s == nullptr || n == -1) return;
  const int64_t slot = sfdPointer_;
  store_.UnlinkSubfield(fldPointer_, slot);
  store_.LinkSubfieldAfter(fldPointer_, slot, n);
  if (shiftInProgress_) {
    shiftInProgress_ = false;
    return;
  }
  if (SfdPlacementDirection(slot) == -1) {
    // Limits SfdShiftLeft to that single step; without the flag it would go on moving left by its
    // own loop.
    shiftInProgress_ = true;
    SfdShiftLeft();
  }
}

void Utf8MarcRecordClass::FldInsertSubfieldH(std::string_view sSubfieldHText) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  // A field that already has a live $h is left as it is, with the cursor on that $h.
  if (SfdFindFirst("h", "")) return;
  bool final = false;
  bool chosen = false;
  if (f->Tag == "245") {
    // In a 245 the $h belongs before $b or, without one, before $c, so the cursor goes to the
    // subfield in front. With neither, $h will end the field.
    if (SfdFindFirst("b", "") || SfdFindFirst("c", "")) {
      chosen = SfdMovePrev(true);
    } else {
      chosen = SfdMoveLast(true);
      final = true;
    }
  } else {
    chosen = SfdMoveLast(true);
  }
  std::string tail;
  if (chosen && sfdPointer_ >= 0) {
    std::string text = SfdText();
    // Closing punctuation and blanks move from the chosen subfield to the end of $h: "Title /"
    // leaves "Title" and the tail " /", and "[text]" becomes "[text] /".
    size_t cut = text.size();
    while (cut > 0 && std::string_view("., /:;=").find(text[cut - 1]) != std::string_view::npos) --cut;
    tail = text.substr(cut);
    text.resize(cut);
    // Where $h ends a 245 and there was no punctuation to take over, a full stop closes the field.
    if (tail.empty() && final) tail = ".";
    SfdText(text);
  } else {
    // With no neighbour chosen, SfdInsert stores the $h only if the field has no subfield slots at
    // all.
    sfdPointer_ = -1;
  }
  std::string h(sSubfieldHText);
  // Missing brackets are supplied, so "text" becomes "[text]". The cut at the last bracket further
  // down therefore always finds one.
  if (h.empty() || h[0] != '[') h.insert(0, "[");
  if (h.find(']') == std::string::npos) h += "]";
  if (!tail.empty()) h = h.substr(0, h.rfind(']') + 1) + tail;
  SfdInsertAfter("h", h);
}

}  // namespace vellory
