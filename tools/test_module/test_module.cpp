// A module for the loader tests: it exports the entry point that modules offer, which hands out an object that lives
// inside the module, so a test can tell whether the module is still mapped.

namespace
{
struct MadeObject
{
    unsigned marker;
};
const MadeObject madeObject{0x6D6F6475};
} // namespace

extern "C" __attribute__((visibility("default"))) const void* GetPluginFactory()
{
    return &madeObject;
}
