/*
 * Guesses the columns of a CSV from its values. The drawing column is looked for first, because
 * without it no line can be placed; the remaining columns are then tried from left to right as
 * date, 3-digit and 4-digit numbers. A column counts only if every line fits, and the leftmost
 * fitting one wins.
 */
#include "exchange/csv_content_columns.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "exchange/csv_fields.h"

namespace tevora::csv {

// data needs at least two lines: front() and the step between the first two numbers depend on it.
std::optional<ColumnPlaces> columnsByContent(std::span<const CsvRecord> data) {
    // The shortest line sets the width, so that every() can index each line's fields.
    std::size_t width = data.front().fields.size();
    for (const CsvRecord& r : data) {
        width = std::min(width, r.fields.size());
    }
    const auto every = [&](std::size_t c, auto&& test) {
        return std::all_of(data.begin(), data.end(),
                           [&](const CsvRecord& r) { return test(trimmed(r.fields[c])); });
    };
    ColumnPlaces found{};
    auto& draw = found[static_cast<std::size_t>(CsvColumn::Draw)];
    for (std::size_t c = 0; c < width && !draw; ++c) {
        std::vector<int> numbers;
        if (!every(c, [&](std::string_view v) {
                int n = 0;
                // A place is added before the check, so drawNoProblem can write into it. When
                // every line passes, numbers has one entry per line.
                numbers.push_back(n);
                return !drawNoProblem(v, numbers.back());
            })) {
            continue;
        }
        // Either direction will do: 6399, 6400, 6401 has step 1 and 6401, 6400, 6399 has step -1,
        // while 6399, 6401 is rejected. This keeps ordinary numbers from passing as drawings.
        int step = numbers[1] - numbers[0];
        bool consecutive = step == 1 || step == -1;
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            consecutive = consecutive && numbers[i] - numbers[i - 1] == step;
        }
        if (consecutive) {
            draw = c;
        }
    }
    if (!draw) {
        return std::nullopt;
    }
    for (std::size_t c = 0; c < width; ++c) {
        if (c == *draw) {
            continue;
        }
        auto& date = found[static_cast<std::size_t>(CsvColumn::Date)];
        auto& n3 = found[static_cast<std::size_t>(CsvColumn::N3)];
        auto& n4 = found[static_cast<std::size_t>(CsvColumn::N4)];
        if (!date && every(c, [](std::string_view v) { return dateValue(v).has_value(); })) {
            date = c;
        } else if (!n3 &&
                   every(c, [](std::string_view v) { return v.size() == 3 && allDigits(v); })) {
            n3 = c;
        } else if (!n4 &&
                   every(c, [](std::string_view v) { return v.size() == 4 && allDigits(v); })) {
            n4 = c;
        }
    }
    // One game is enough; the date may be missing.
    if (!found[static_cast<std::size_t>(CsvColumn::N3)] &&
        !found[static_cast<std::size_t>(CsvColumn::N4)]) {
        return std::nullopt;
    }
    return found;
}

}  // namespace tevora::csv
