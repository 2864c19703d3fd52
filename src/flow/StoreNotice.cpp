/*
 * Mirrors the store's notice into a panel by comparing version numbers each frame; an empty notice
 * hides the panel.
 */
#include "flow/StoreNotice.h"

#include <string>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"

void StoreNotice::Reflect(pt::Fields& f) {
    f.Scene("NoticePanel", NoticePanel).Scene("NoticeText", NoticeText).Method("Dismiss", this, &StoreNotice::Dismiss);
}

void StoreNotice::Update() {
    const pt::SettingsStore& store = GetEngine().Store();
    if (store.NoticeVersion() == shown_) return;
    shown_ = store.NoticeVersion();
    const std::string notice = store.Notice();
    NoticeText->text = notice;
    NoticePanel->SetActive(!notice.empty());
}

// Leaves the panel alone: Update hides it once the store reports a new version with empty text.
void StoreNotice::Dismiss() { GetEngine().Store().DismissNotice(); }
