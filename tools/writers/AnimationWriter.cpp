/*
 * Collects resources, frames and texts in memory and lays them out as one byte buffer per
 * animation or overlay. The adding calls convert each text to code page 932 and refuse one that
 * does not fit, so both Bytes methods copy stored data without further checks. Bytes is const and
 * can be called repeatedly. An animation's buffer is a fixed-size head, the packed resource
 * streams, then the frames; an overlay's is a fixed-size head and then its frames.
 */
#include "tools/writers/AnimationWriter.h"

#include <cstring>

#include "platform/cp932/Cp932.h"
#include "tools/writers/ArchiveWriter.h"

namespace {

// N is deduced from the array, so the limit follows the field's declared size. A text of N bytes
// is refused, which keeps at least one zero at the end: a 16-byte field takes up to 15 bytes. On
// failure the field keeps its old content.
template <std::size_t N>
bool CopyCp932(const std::string& utf8, char (&field)[N])
{
    std::string cp932;
    if (!Utf8ToCp932(utf8, &cp932) || cp932.size() >= N) return false;
    // Clearing the whole field first leaves no tail of a longer earlier text behind a shorter new
    // one.
    std::memset(field, 0, N);
    std::memcpy(field, cp932.data(), cp932.size());
    return true;
}

// Writes the lowest byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00. The
// four bytes must already exist in out.
void PutU32(std::vector<unsigned char>& out, std::size_t offset, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k) out[offset + k] = static_cast<unsigned char>(value >> (8 * k));
}

// Copies the record's memory as it stands, padding and host byte order included, so the struct's
// layout is the file's layout. T must be plain data without pointers.
template <typename T>
void Append(std::vector<unsigned char>& out, const T& record)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

int AnimationBuilder::Add(std::int32_t type, const std::string& utf8Name, std::vector<unsigned char> bytes,
                          std::int32_t x, std::int32_t y)
{
    // Stops one short of the table's size, which keeps the last entry free for the layers that
    // show nothing.
    if (used_ >= EMPTY_RESOURCE) return -1;
    AnimationResource& entry = table_[used_];
    // An empty name leaves the field as zeros. A failed conversion returns before used_ moves, so
    // the next call takes the same entry.
    if (!utf8Name.empty() && !CopyCp932(utf8Name, entry.name)) return -1;
    entry.type = type;
    entry.unpackedSize = static_cast<std::uint32_t>(bytes.size());
    entry.x = x;
    entry.y = y;
    data_[used_] = std::move(bytes);
    return used_++;
}

int AnimationBuilder::AddImage(const std::string& utf8Name, std::vector<unsigned char> bytes, std::int32_t x,
                               std::int32_t y)
{
    return Add(RESOURCE_IMAGE, utf8Name, std::move(bytes), x, y);
}

int AnimationBuilder::AddSound(const std::string& utf8Name, std::vector<unsigned char> bytes)
{
    return Add(RESOURCE_SOUND, utf8Name, std::move(bytes), 0, 0);
}

int AnimationBuilder::AddEmpty(std::int32_t type, std::uint32_t claimedPackedSize)
{
    const int index = Add(type, {}, {}, 0, 0);
    // The claim lasts only for types other than image and sound; for those two, Bytes replaces it
    // with the real packed size.
    if (index >= 0) table_[index].packedSize = claimedPackedSize;
    return index;
}

bool AnimationBuilder::SetText(const std::string& utf8) { return CopyCp932(utf8, text_); }
bool AnimationBuilder::SetIntro(const std::string& utf8) { return CopyCp932(utf8, intro_); }

// The reference points into frames_, so it holds only until the next AddPicture or AddCommand,
// which may move the vector's storage.
AnimationFrame& AnimationBuilder::AddPicture()
{
    AnimationFrame frame = {};
    frame.kind = FRAME_PICTURE;
    // A zeroed layer would refer to resource 0 at zero scale. The values stand in the order Place
    // uses: resource, x, y, both scales, a zero, angle, alpha.
    for (AnimationLayer& layer : frame.layers) layer = {EMPTY_RESOURCE, 0.0f, 0.0f, 100, 100, 0, 0, 100};
    frames_.push_back(frame);
    return frames_.back();
}

bool AnimationBuilder::AddCommand(std::int32_t command, std::int32_t a, std::int32_t b, const std::string& utf8Text)
{
    AnimationFrame frame = {};
    frame.kind = 0;
    for (AnimationLayer& layer : frame.layers) layer = {EMPTY_RESOURCE, 0.0f, 0.0f, 100, 100, 0, 0, 100};
    frame.command = command;
    frame.parameterA = a;
    frame.parameterB = b;
    // The frame is still a local here, so a text that does not fit leaves frames_ unchanged.
    if (!utf8Text.empty() && !CopyCp932(utf8Text, frame.text)) return false;
    frames_.push_back(frame);
    return true;
}

AnimationLayer& AnimationBuilder::Place(AnimationFrame& frame, int index, std::int32_t resource, float x, float y,
                                        std::uint32_t alpha, std::int32_t angle, std::int32_t scaleX,
                                        std::int32_t scaleY)
{
    AnimationLayer& layer = frame.layers[index];
    // Replaces the whole layer, so a field set by hand has to be set after this call, through the
    // returned reference. The index must lie within the frame's layers.
    layer = {resource, x, y, scaleX, scaleY, 0, angle, alpha};
    return layer;
}

std::vector<unsigned char> AnimationBuilder::Bytes() const
{
    std::vector<unsigned char> out(ANIMATION_RESOURCE_DATA, 0);
    PutU32(out, ANIMATION_FRAME_COUNT_FIELD, static_cast<std::uint32_t>(frames_.size()));
    std::memcpy(out.data() + ANIMATION_TEXT_FIELD, text_, sizeof(text_));
    std::memcpy(out.data() + ANIMATION_INTRO_FIELD, intro_, sizeof(intro_));
    // The packed sizes go into a copy, which keeps the builder's own entries unchanged and the
    // method const.
    AnimationResource table[ANIMATION_RESOURCES];
    std::memcpy(table, table_, sizeof(table));
    for (int k = 0; k < ANIMATION_RESOURCES; ++k) {
        // Entries of other types add no bytes to the data area. The streams follow each other in
        // table order with no gaps.
        if (table[k].type != RESOURCE_IMAGE && table[k].type != RESOURCE_SOUND) continue;
        const std::vector<unsigned char> packed = PackLzss(data_[k]);
        table[k].packedSize = static_cast<std::uint32_t>(packed.size());
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // The table lies inside the head but is written after the loop, because the packed sizes are
    // known only then.
    std::memcpy(out.data() + ANIMATION_RESOURCE_TABLE, table, sizeof(table));
    for (const AnimationFrame& frame : frames_) Append(out, frame);
    return out;
}

bool OverlayBuilder::AddImage(const std::string& utf8Name)
{
    std::string cp932;
    // The name must be shorter than the rest of its entry after the name field's start, so a zero
    // byte remains behind it in the zeroed head that Bytes makes.
    if (images_.size() >= OVERLAY_IMAGE_ENTRIES || !Utf8ToCp932(utf8Name, &cp932) ||
        cp932.size() >= OVERLAY_IMAGE_ENTRY_SIZE - OVERLAY_IMAGE_NAME_FIELD)
        return false;
    images_.push_back(cp932);
    return true;
}

OverlayFrame& OverlayBuilder::AddFrame()
{
    frames_.push_back(OverlayFrame{});
    return frames_.back();
}

bool OverlayBuilder::SetLayer(OverlayLayer& layer, const std::string& utf8Image, const std::int32_t (&source)[4],
                              const std::int32_t (&destination)[4], std::uint8_t opacity, std::uint16_t angle,
                              float scale)
{
    // Clearing comes first, so a refused image name leaves an empty layer, not a mix of old and
    // new values.
    layer = {};
    if (!CopyCp932(utf8Image, layer.image)) return false;
    layer.srcLeft = source[0];
    layer.srcTop = source[1];
    layer.srcRight = source[2];
    layer.srcBottom = source[3];
    layer.dstLeft = destination[0];
    layer.dstTop = destination[1];
    layer.dstRight = destination[2];
    layer.dstBottom = destination[3];
    layer.opacity = opacity;
    layer.angle = angle;
    layer.scale = scale;
    return true;
}

std::vector<unsigned char> OverlayBuilder::Bytes() const
{
    // OVERLAY_FRAMES is both the head's size and the offset of the first frame, so Append can
    // simply add the frames at the end.
    std::vector<unsigned char> out(OVERLAY_FRAMES, 0);
    PutU32(out, OVERLAY_IMAGE_COUNT_FIELD, static_cast<std::uint32_t>(images_.size()));
    PutU32(out, OVERLAY_FRAME_COUNT_FIELD, static_cast<std::uint32_t>(frames_.size()));
    for (std::size_t k = 0; k < images_.size(); ++k) {
        const std::size_t at = OVERLAY_IMAGE_TABLE + k * OVERLAY_IMAGE_ENTRY_SIZE + OVERLAY_IMAGE_NAME_FIELD;
        std::memcpy(out.data() + at, images_[k].data(), images_[k].size());
    }
    for (const OverlayFrame& frame : frames_) Append(out, frame);
    return out;
}
