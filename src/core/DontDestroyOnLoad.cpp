/*
 * The first instance to load claims the shared reference; a later one destroys its own object.
 */
#include "core/DontDestroyOnLoad.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

void DontDestroyOnLoad::OnLoad() {
    if (DontDestroyOnLoad* kept = ins.Get(); kept && kept != this) {
        GetEngine().Destroy(&Object());
        return;
    }
    ins = this;
    GetEngine().KeepAcrossLoads(&Object());
}
