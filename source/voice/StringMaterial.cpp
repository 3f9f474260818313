#include "voice/StringMaterial.h"

#include <array>

namespace
{
// Built once, on first use; handing out copies then only shares the names' text, so a
// material change on the audio thread allocates nothing.
const std::array<StringMaterial, StringMaterial::numTypes>& materialTable()
{
    static const std::array<StringMaterial, StringMaterial::numTypes> table { {
        { 0.5f,  2000.0f,  0.05f, 0.8f,  0.2f,  "Gut" },
        { 0.25f, 5000.0f,  0.2f,  0.5f,  0.5f,  "Nylon" },
        { 0.1f,  8000.0f,  0.05f, 0.2f,  0.7f,  "Wire" },
        { 0.08f, 10000.0f, 0.3f,  0.15f, 0.6f,  "Carbon" },
        { 0.05f, 12000.0f, 0.15f, 0.1f,  0.4f,  "Metal Alloy" },
        { 0.2f,  9000.0f,  0.6f,  0.7f,  0.2f,  "Glass" },
        { 0.02f, 16000.0f, 0.7f,  0.85f, 0.05f, "Crystal" },
        { 0.15f, 10000.0f, 0.4f,  0.6f,  0.8f,  "Energy" },
    } };

    return table;
}
} // namespace

StringMaterial StringMaterial::fromType (MaterialType type)
{
    return fromIndex (static_cast<int> (type));
}

StringMaterial StringMaterial::fromIndex (int index)
{
    if (index < 0 || index >= numTypes)
        index = static_cast<int> (MaterialType::Nylon);

    return materialTable()[(size_t) index];
}
