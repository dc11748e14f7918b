// Instances with their containers, the top containers' shelf locations and
// the digital objects linked to an object's instances.
#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// The key column is one of two fixed names; the key value is bound.
const char* KeyColumn(AsListOwner owner) {
  return owner == AsListOwner::Resource ? "resource_id" : "archival_object_id";
}

}  // namespace

// Builds one list from two sources: first a record for each container link, then a record for each
// instance with digital objects. The skip flags leave out either half, on the prefetched path as
// well as on the queried one. Resource lists are always queried.
void AsAssistant::FetchInstances(AsListOwner owner, const std::string& key_value, IndexedList<InstanceRecord>& list) {
  list.Clear();
  const Prefetch::Object* prefetched =
      owner == AsListOwner::Object && prefetch_ ? prefetch_->FindKept(key_value) : nullptr;
  if (prefetched != nullptr) {
    // The object's instances lie side by side in one array, from FirstInstance up to but not
    // including the end.
    if (!skipInstances_)
      for (uint32_t k = prefetched->FirstInstance, end = prefetch_->InstancesEnd(*prefetched); k < end; ++k)
        list.Append() = prefetch_->InstanceOf(prefetch_->Instances[k]);
    if (!skipDigitalObjects_) {
      // The map is keyed by the object's position in Objects, found by pointer subtraction, so
      // FindKept has to return a pointer into that same array.
      auto it = prefetch_->DigitalInstances.find(static_cast<uint32_t>(prefetched - prefetch_->Objects.data()));
      if (it != prefetch_->DigitalInstances.end())
        for (const InstanceRecord& r : it->second) list.Append() = r;
    }
    // Returns even when nothing was appended: a kept object without instances is a full answer and
    // costs no query.
    return;
  }
  const std::string key = KeyColumn(owner);

  if (!skipInstances_) {
    // An instance linked to two containers gives two records, and one without a container gives
    // none here. The Col numbers below follow this column order; column 1, the instance ID, is not
    // stored.
    Run(rs_[3],
        "SELECT I.id, I.instance_type_id, S.type_2_id, S.indicator_2, S.type_3_id, S.indicator_3, "
        "T.indicator, T.type_id, T.barcode, T.id FROM instance I "
        "JOIN sub_container S ON S.instance_id = I.id "
        "JOIN top_container_link_rlshp L ON L.sub_container_id = S.id "
        "JOIN top_container T ON T.id = L.top_container_id "
        "WHERE I." +
            key + " = ? ORDER BY I.id, S.id, L.id",
        {key_value});
    ForEachSetRow(*reader_, rs_[3], [&](int64_t) {
      InstanceRecord& r = list.Append();
      r.InstanceTypeID = Col(rs_[3], 2);
      r.ChildTypeID = Col(rs_[3], 3);
      r.ChildIndicator = Col(rs_[3], 4);
      r.GrandchildTypeID = Col(rs_[3], 5);
      r.GrandchildIndicator = Col(rs_[3], 6);
      r.TopContainerIndicator = Col(rs_[3], 7);
      r.TopContainerTypeID = Col(rs_[3], 8);
      r.TopContainerBarcode = Col(rs_[3], 9);
      r.TopContainerID = Col(rs_[3], 10);
      // Runs in the middle of reading rs_[3], so the location look-ups must keep to another result
      // set; they use rs_[2].
      FillLocation(r);
    });
  }

  if (!skipDigitalObjects_) {
    Run(rs_[2], "SELECT id FROM instance WHERE " + key + " = ? ORDER BY id", {key_value});
    std::vector<std::string> instance_ids;
    ForEachSetRow(*reader_, rs_[2], [&](int64_t) { instance_ids.push_back(Col(rs_[2], 1)); });
    for (const std::string& instance_id : instance_ids) {
      // The record is appended before its digital objects are known, because the rows are written
      // straight into it. If none come, it is dropped again: of instances 7, 8 and 9 with only 8
      // linked, one record remains. After the drop, r must not be used.
      InstanceRecord& r = list.Append();
      Run(rs_[3],
          "SELECT T4.id, T4.publish, hex(T4.title), T4.digital_object_id FROM instance_do_link_rlshp T3 "
          "JOIN digital_object T4 ON T4.id = T3.digital_object_id WHERE T3.instance_id = ? ORDER BY T3.id",
          {instance_id});
      ForEachSetRow(*reader_, rs_[3], [&](int64_t) {
        DigitalObjectRecord& d = r.DigitalObjects.Append();
        d.ID = Col(rs_[3], 1);
        d.Publish = IsTrue(Col(rs_[3], 2));
        // The query sends the title through hex(), so this decoding and the column expression have
        // to change together.
        d.Title = HexToText(Col(rs_[3], 3));
        d.TextualIdentifier = Col(rs_[3], 4);
      });
      if (r.DigitalObjects.Count() == 0) list.DropLast();
    }
  }
}

// Returns the location of the row with the lowest id and ignores later ones. An empty answer is
// cached too, so a container without a location is asked for only once. While an entry stays in
// the cache, changes in the table are not seen.
std::string AsAssistant::HousedAtLocation(const std::string& top_container_id) {
  auto it = housedAtCache_.find(top_container_id);
  if (it != housedAtCache_.end()) return it->second;
  Run(rs_[2], "SELECT location_id FROM top_container_housed_at_rlshp WHERE top_container_id = ? ORDER BY id",
      {top_container_id});
  std::string location = Next(rs_[2]) ? Col(rs_[2], 1) : "";
  housedAtCache_.emplace(top_container_id, location);
  return location;
}

// Leaves the location fields as they are when the record has no container or the container has no
// location.
void AsAssistant::FillLocation(InstanceRecord& r) {
  if (r.TopContainerID.empty()) return;
  std::string location = HousedAtLocation(r.TopContainerID);
  if (location.empty()) return;
  r.LocationID = location;
  // Reusing rs_[2] is fine at this point, since HousedAtLocation has already copied its value out.
  // The sorting form is written into the record through the reference parameter.
  r.LocationName = LocationDisplayName(location, r.LocationNameSort, rs_[2]);
}

namespace {

// An indicator in a location's sorting form: left-padded with "0" to four
// characters; a longer one is kept whole, so that 12345 never sorts or
// matches as 2345.
std::string PadIndicator(const std::string& indicator) {
  return indicator.size() >= 4 ? indicator : LeftPad(indicator, 4, "0");
}

}  // namespace

// Expects col[1] to col[4] as place names and col[5] to col[10] as three pairs of label and
// indicator; col[0] is not read. For example, Annex, Room 2, and the pair Shelf and 7 display as
// "Annex, Room 2. Shelf 7", while the sorting form ends in "Shelf 0007".
std::string AsComposeLocation(const std::string col[11], std::string& sort) {
  std::string display;
  for (int c = 1; c <= 4; ++c) {
    if (col[c].empty()) continue;
    if (!display.empty()) display += ", ";
    display += col[c];
  }
  // Taken before the pairs are added, because from here on the two forms differ: the display gets
  // plain indicators and the sorting form padded ones.
  sort = NormString(display, true, "V");
  for (int k = 0; k < 3; ++k) {
    // k of 0, 1 and 2 picks labels 5, 7 and 9, each with its indicator in the next column. A pair
    // without a label is left out, indicator included.
    const std::string& label = col[5 + 2 * k];
    const std::string& indicator = col[6 + 2 * k];
    if (label.empty()) continue;
    // Noted before display changes, since the sorting form below must make the same choice between
    // starting and continuing.
    const bool had_display = !display.empty();
    if (!had_display)
      display = label + " " + indicator;
    else
      display += (k == 0 ? ". " : ", ") + label + " " + indicator;
    std::string part = label + " " + PadIndicator(indicator);
    sort = had_display ? sort + " " + part : part;
  }
  return display;
}

// Returns the display form and hands back the sorting form through sort. Both are cached in one
// text, joined by a tab, which relies on the display form having no tab of its own. The caller
// names the result set, so that a set it is still reading is not overwritten.
std::string AsAssistant::LocationDisplayName(const std::string& location_id, std::string& sort, int64_t& set_number) {
  if (locationCache_.Exists(location_id)) {
    std::string rest = locationCache_.Item(location_id);
    std::string head;
    // Takes the part before the tab into head and leaves the sorting form in rest.
    SplitOffHead(rest, head, "\t");
    sort = rest;
    return head;
  }
  Run(set_number, std::string("SELECT ") + kAsLocationColumns + " FROM location WHERE id = ?", {location_id});
  std::string display;
  sort.clear();
  if (Next(set_number)) {
    std::string col[11];
    // The columns arrive as hex text. Counting from 1 keeps the array in step with the query
    // columns, so kAsLocationColumns must list them in the order AsComposeLocation expects.
    for (int c = 1; c <= 10; ++c) col[c] = HexToText(Col(set_number, c));
    display = AsComposeLocation(col, sort);
  }
  // An unknown ID is stored as well, as a lone tab, and so is not queried again.
  locationCache_.Add(location_id, display + "\t" + sort);
  return display;
}

// ---------------------------------------------------------------------------
// Getters of the object's list

std::string AsAssistant::ObjectInstanceType() {
  // Records hold type IDs, and the name is looked up when the getter is called, which is why the
  // type getters of this list are not const.
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? EnumerationValue(r->InstanceTypeID) : "";
}

std::string AsAssistant::ObjectInstanceTopContainerType() {
  const InstanceRecord* r = objectInstances_.Selected();
  // The capitals setting is applied on reading, so changing it takes effect without fetching the
  // list again.
  return r ? UpperFirstWordIf(ucaseTopContainerType_, EnumerationValue(r->TopContainerTypeID)) : "";
}

std::string AsAssistant::ObjectInstanceTopContainerNumber() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->TopContainerIndicator : "";
}

std::string AsAssistant::ObjectInstanceChildType() {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? UpperFirstWordIf(ucaseChildType_, EnumerationValue(r->ChildTypeID)) : "";
}

std::string AsAssistant::ObjectInstanceChildNumber() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->ChildIndicator : "";
}

std::string AsAssistant::ObjectInstanceGrandchildType() {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? UpperFirstWordIf(ucaseGrandchildType_, EnumerationValue(r->GrandchildTypeID)) : "";
}

std::string AsAssistant::ObjectInstanceGrandchildNumber() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->GrandchildIndicator : "";
}

std::string AsAssistant::ObjectInstanceTopContainerBarcode() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->TopContainerBarcode : "";
}

// Changes only the selected record in memory, and does nothing when none is selected. The next
// fetch of the list replaces the value.
void AsAssistant::ObjectInstanceTopContainerBarcode(std::string_view value) {
  if (InstanceRecord* r = objectInstances_.Selected()) r->TopContainerBarcode = value;
}

std::string AsAssistant::ObjectInstanceTopContainerLocationID() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->LocationID : "";
}

// Empty when no instance is selected and also when its container has no location.
std::string AsAssistant::ObjectInstanceTopContainerLocationName() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->LocationName : "";
}

std::string AsAssistant::ObjectInstanceTopContainerLocationNameSort() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->LocationNameSort : "";
}

std::string AsAssistant::ObjectInstanceTopContainerID() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->TopContainerID : "";
}

// A record that came from a container link counts 0 here, because digital objects sit in records
// of their own.
int64_t AsAssistant::ObjectInstanceDigitalObjectCount() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->DigitalObjects.Count() : 0;
}

int64_t AsAssistant::ObjectInstanceDigitalObjectIndex() const {
  const InstanceRecord* r = objectInstances_.Selected();
  return r ? r->DigitalObjects.Index() : 0;
}

// The position belongs to the selected instance, so each instance keeps its own. Select the
// instance first, then the digital object.
void AsAssistant::ObjectInstanceDigitalObjectIndex(int64_t n) {
  if (InstanceRecord* r = objectInstances_.Selected()) r->DigitalObjects.Index(n);
}

namespace {

// Two selections must be in place, the instance and a digital object within it; if either is
// missing the result is null and the getters below fall back to empty values.
const DigitalObjectRecord* SelectedDigitalObject(const IndexedList<InstanceRecord>& list) {
  const InstanceRecord* r = list.Selected();
  return r ? r->DigitalObjects.Selected() : nullptr;
}

}  // namespace

std::string AsAssistant::ObjectInstanceDigitalObjectID() const {
  const DigitalObjectRecord* d = SelectedDigitalObject(objectInstances_);
  return d ? d->ID : "";
}

std::string AsAssistant::ObjectInstanceDigitalObjectTextualIdentifier() const {
  const DigitalObjectRecord* d = SelectedDigitalObject(objectInstances_);
  return d ? d->TextualIdentifier : "";
}

std::string AsAssistant::ObjectInstanceDigitalObjectTitle() const {
  const DigitalObjectRecord* d = SelectedDigitalObject(objectInstances_);
  return d ? d->Title : "";
}

bool AsAssistant::ObjectInstanceDigitalObjectPublish() const {
  const DigitalObjectRecord* d = SelectedDigitalObject(objectInstances_);
  // False therefore means either unpublished or nothing selected.
  return d ? d->Publish : false;
}

// ---------------------------------------------------------------------------
// Getters of the resource's list

std::string AsAssistant::ResourceInstanceType() const {
  // Gives the type ID itself, whereas ObjectInstanceType gives the looked-up name.
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->InstanceTypeID : "";
}

// Levels 1, 2 and 3 are the top container, the child and the grandchild. Unlike the object's
// getters, these apply no capitals setting.
std::string AsAssistant::ResourceInstanceLevel1Type() {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? EnumerationValue(r->TopContainerTypeID) : "";
}

std::string AsAssistant::ResourceInstanceLevel1Number() const {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->TopContainerIndicator : "";
}

std::string AsAssistant::ResourceInstanceLevel2Type() {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? EnumerationValue(r->ChildTypeID) : "";
}

std::string AsAssistant::ResourceInstanceLevel2Number() const {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->ChildIndicator : "";
}

std::string AsAssistant::ResourceInstanceLevel3Type() {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? EnumerationValue(r->GrandchildTypeID) : "";
}

std::string AsAssistant::ResourceInstanceLevel3Number() const {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->GrandchildIndicator : "";
}

std::string AsAssistant::ResourceInstanceTopContainerID() const {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->TopContainerID : "";
}

std::string AsAssistant::ResourceInstanceBarcode() const {
  const InstanceRecord* r = resourceInstances_.Selected();
  return r ? r->TopContainerBarcode : "";
}

}  // namespace vellory
