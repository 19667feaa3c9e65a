#pragma once
// FCpuCollection tells how many processors the machine has and which of them are second hardware threads of a
// core, so that audio work can be spread over real cores; FCpu describes one processor.

#include "frame/base/class.h"

#include <cstdint>
#include <string>
#include <vector>

class FCpu : public CmObject
{
    FCLASS_DECLARE(FCpu)
public:
    FCpu() = default;
    FCpu(int32_t index, bool probed, bool primary) : index_(index), probed_(probed), primary_(primary) {}

    // False for the second (third ...) hardware thread of a core.
    virtual bool isPrimary() const { return primary_; }
    // True when the processor was examined for sibling threads: on machines whose cores run several threads, every
    // processor the process may use.
    virtual bool wasProbed() const { return probed_; }
    // The processor's number, as FThread::setProcessor takes it.
    int32_t index() const { return index_; }

private:
    int32_t index_ = 0;
    bool probed_ = false;
    bool primary_ = true;
};

class FCpuCollection : public CmObject
{
    FCLASS_DECLARE(FCpuCollection)
public:
    FCpuCollection();
    // Reads the processors from a folder shaped like the kernel's processor folder instead of the machine's.
    explicit FCpuCollection(std::string topologyFolder);

    // Detects the processors on first use and answers how many there are.
    virtual int32_t count();
    // Null for an index outside 0 .. count - 1.
    virtual FCpu* at(int32_t index);

private:
    std::string topologyFolder_;
    std::vector<FCpu> cpus_;
};
