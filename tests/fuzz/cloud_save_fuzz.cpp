// A downloaded cloud save checked whole, with a small key table (one key of each type) so that
// the checks of the five files' data are reached.
#include "FuzzSupport.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "online/settings/CloudSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static const std::vector<CloudSave::KeyRow> rows = [] {
        registerAllScenes();  // installs each file's reader as its check
        return std::vector<CloudSave::KeyRow>{
            {StoreKeys::kExistTactics, 2, "false", "-1", 0, "-1", 0, ""},
            {StoreKeys::kExistOrderAble, 2, "false", "-1", 0, "-1", 0, ""},
            {StoreKeys::kDropItemDataCnt, 0, "0", "-1", 0, "-1", 0, ""},
            {StoreKeys::kTacticsNamePre, 1, "", "0", 0, "5", 0, ""},
        };
    }();
    const eng::ValueMap file = fuzz::plistInput(data, size);
    std::string why;
    CloudSave::unpack(file, *eng::Store::get(), rows, &why);
    return 0;
}
