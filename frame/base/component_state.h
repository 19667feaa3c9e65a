#pragma once
// The state of a hosted component copied into an attribute tree and back: as one block of bytes named by the
// component's class identifier when the component offers one, else parameter by parameter as named numbers.

class FAttributes;
struct IUnknown;

// False when the component offers neither form, or refuses its block.
bool saveComponentState(FAttributes& attributes, IUnknown* component);
// False when the component offers neither form, when no block is stored under its class identifier, or when it
// refuses the block. Parameters without a stored member are left alone.
bool loadComponentState(FAttributes& attributes, IUnknown* component);
