// The configuration record on arbitrary bytes of any length, under both
// decimal separators: LoadCfgBytes, then every field decoded as its control
// would show it and encoded back as a save would store it. No crash, no
// undefined behaviour, and:
//   - the record holds the input's first 3801 bytes and zeros after a
//     shorter one;
//   - a field that decodes comes back as the same bytes: a text ended by a
//     zero inside its field, an item index, a point count, a flag of 0 or 1,
//     the reserved byte;
//   - a number comes back as the same text (the general float format keeps
//     15 digits, so its double may move to the nearest 15-digit value, and
//     stays there); only the texts of a value that is not finite, or so near
//     the largest double that its 15 digits lie beyond it, fail to convert,
//     and leave the field as it was;
//   - a text without a zero inside its field comes back cut to the field
//     less one byte, at the end of a whole UTF-8 character;
//   - a flag of any other value comes back as 1.
#include "app/CfgRecord.h"
#include "fuzz/FuzzSupport.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using app::TCfgField;
using app::TCfgKind;
using app::TCfgRecord;

using fuzzsupport::Check;

bool SameField(const TCfgRecord& a, const TCfgRecord& b, const TCfgField& f)
{
    return std::memcmp(a.Bytes.data() + f.Offset, b.Bytes.data() + f.Offset, f.Width) == 0;
}

// The record outside the field is untouched.
bool RestUntouched(const TCfgRecord& a, const TCfgRecord& b, const TCfgField& f)
{
    return std::memcmp(a.Bytes.data(), b.Bytes.data(), f.Offset) == 0 &&
           std::memcmp(a.Bytes.data() + f.Offset + f.Width, b.Bytes.data() + f.Offset + f.Width,
                       app::CfgRecordSize - f.Offset - f.Width) == 0;
}

bool NotFiniteText(const std::string& t) { return t == "NAN" || t == "INF" || t == "-INF"; }

// A finite value whose 15 significant digits lie beyond the largest double
// (from about 1.797693134862315E308 up): its text converts to no double.
bool BeyondTheDoublesIn15Digits(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", v);
    return std::isfinite(v) && std::isinf(std::strtod(text, nullptr));
}

void CheckField(const TCfgRecord& record, const TCfgField& f)
{
    const app::TCfgValue value = app::DecodeCfgField(record, f);
    TCfgRecord back = record;
    try {
        app::EncodeCfgField(back, f, value);
    } catch (const platform::EConvertError&) {
        double v;
        std::memcpy(&v, record.Bytes.data() + f.Offset, sizeof v);
        Check((f.Kind == TCfgKind::Number || f.Kind == TCfgKind::Segment) &&
              (NotFiniteText(value.Text) || BeyondTheDoublesIn15Digits(v)));
        Check(back.Bytes == record.Bytes);
        return;
    }
    Check(RestUntouched(record, back, f));
    const unsigned char* field = record.Bytes.data() + f.Offset;
    switch (f.Kind) {
    case TCfgKind::Text: {
        const bool ended = std::find(field, field + f.Width, 0) != field + f.Width;
        if (ended) {
            Check(SameField(record, back, f));
            break;
        }
        const std::string stored = app::DecodeCfgField(back, f).Text;
        Check(stored.size() < f.Width && value.Text.compare(0, stored.size(), stored) == 0);
        // The cut moves back from the field's last byte over continuation
        // bytes (10xxxxxx) only, to the start of a character.
        auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(value.Text[i]) & 0xC0) == 0x80; };
        for (std::size_t i = stored.size() + 1; i < f.Width; ++i) Check(continuation(i));
        Check(stored.empty() || !continuation(stored.size()));
        break;
    }
    case TCfgKind::Index:
    case TCfgKind::Points:
    case TCfgKind::Reserved:
        Check(SameField(record, back, f));
        break;
    case TCfgKind::Flag:
        Check(back.Bytes[f.Offset] == (record.Bytes[f.Offset] != 0 ? 1 : 0));
        break;
    case TCfgKind::Number:
    case TCfgKind::Segment: {
        const std::string shown = app::DecodeCfgField(back, f).Text;
        // A segment just above -1 shows as "-1" in 15 digits; stored so, it
        // comes back as "0", which then stays.
        if (f.Kind == TCfgKind::Segment && value.Text == "-1") {
            Check(shown == "0");
            break;
        }
        Check(shown == value.Text);
        TCfgRecord again = back;
        app::EncodeCfgField(again, f, app::DecodeCfgField(back, f));
        Check(again.Bytes == back.Bytes);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TCfgRecord record;
    app::LoadCfgBytes(record, data, size);
    const std::size_t n = std::min(size, app::CfgRecordSize);
    Check(n == 0 || std::memcmp(record.Bytes.data(), data, n) == 0);
    Check(std::all_of(record.Bytes.begin() + static_cast<std::ptrdiff_t>(n), record.Bytes.end(),
                      [](unsigned char b) { return b == 0; }));
    for (char separator : {'.', ','}) {
        platform::FormatSettings.DecimalSeparator = separator;
        for (const TCfgField& f : app::CfgFields) CheckField(record, f);
    }
    return 0;
}
