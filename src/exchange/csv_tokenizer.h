#pragma once

// The split of a history CSV's text into records of fields: quotes, CR, LF and CRLF line ends,
// and the bound on the number of lines.

#include <string>
#include <string_view>
#include <vector>

namespace tevora::csv {

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

bool isBlankRecord(const CsvRecord& record);

// What takes the records in order, and may stop the split.
class RecordSink {
  public:
    virtual bool stopped() const = 0;
    // Ends the reading at line with reason, unless it ended before.
    virtual void fail(int line, std::string reason) = 0;
    // A line that cannot be taken; the split goes on.
    virtual void problem(int line, std::string reason) = 0;
    virtual void record(CsvRecord&& record) = 0;
    // After the last record.
    virtual void finish() = 0;

  protected:
    ~RecordSink() = default;
};

// A line where the reading is to stop, and why; line 0 stops nothing.
struct LineStop {
    int line = 0;
    std::string reason;
};

// Splits UTF-8 text into records for the sink. Of the stops, the one at the earliest line ends
// the reading when the split reaches it.
void splitRecords(std::string_view text, const std::vector<LineStop>& stops, RecordSink& sink);

}  // namespace tevora::csv
