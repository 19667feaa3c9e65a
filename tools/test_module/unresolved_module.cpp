// A module for the loader tests that calls a function no library defines: it loads only when binding is lazy.

extern "C" int ardevorzFunctionNobodyDefines();

extern "C" __attribute__((visibility("default"))) int GetPluginFactory()
{
    return ardevorzFunctionNobodyDefines();
}
