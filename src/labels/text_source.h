// The text-source reader: pre-scans an inventory in a text file (separator,
// header, counts, box captions, pages) and leaves it open on its first row
// for the folder-label writer.
#pragma once

#include <string_view>

#include "labels/run_context.h"
#include "labels/text_source_file.h"

namespace vellory {

// Reads the inventory in gTheme.General.SourceFile: the pre-scan, then the
// progress window is readied for the folder labels, which ProduceLabels
// writes next from the open source. False, with a message, when the file
// cannot be read.
bool ReadTextSource(ReaderParts parts);

// Adds a box caption to the run's caption collection (set and list) once per
// comparison form; the list, shown in the blank-number dialog, holds letters,
// not RTF escapes. Text and workbook sources both collect through it.
void CollectBoxCaption(RowsAndContainers& rows, std::string_view caption);

// Tells the user (title "Print labels") that the source file, or its
// worksheet `sheet` when one is named, holds no rows the theme can print,
// with the hint when there is one; the progress window gives way to the main
// window first. The run then stops before any label file is deleted or
// written.
void TellNoPrintableRows(RunPorts& ports, std::string_view sourceFile, std::string_view sheet, std::string_view hint);

// The pre-scan alone (steps up to the second opening): leaves the counts,
// captions and columns in the parts and the source positioned on the first
// row. Reads source.TextSource when it is already open (tests), otherwise
// opens gTheme.General.SourceFile. False when the file cannot be read.
bool PrescanTextSource(ReaderParts parts);

}  // namespace vellory
