#include "app/web/entry.h"

#include "app/demo_scene.h"
#include "engine/store/local_store.h"

namespace app::web {

std::shared_ptr<engine::Node> createEntry(engine::StoreRegistry& stores) {
  // Named as the desktop binary names it, so scenarios find the same paths.
  auto scene = DemoScene::create(stores.open(DemoScene::kStoreName));
  scene->name = "demo";
  return scene;
}

}  // namespace app::web
