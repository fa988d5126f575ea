# Sources compiled on their own even where their target is compiled in batches
# (project_batches): each defines a helper (a function, type or constant in an anonymous
# namespace) under a name another source of its target uses too. Giving such a helper a name
# of its own lets its file join a batch again.
set(PROJECT_UNBATCHED_SOURCES
  DataFlow/ParserDataContent.cpp
  interface/iface_envelope.cpp
  interface/iface_layout.cpp
  platform/core/Clock.cpp
  platform/core/DeviceInfo.cpp
  platform/core/LocalNotifications.cpp
  platform/net/HttpClient.cpp
  platform/ui/AlertView.cpp
  platform/ui/Composer.cpp
  standin/ActivityResponders.cpp
  standin/CatalogueResponders.cpp
  standin/ContentAddresses.cpp
  standin/DirectFamily.cpp
  standin/DispatchService.cpp
  standin/Endpoint.cpp
  standin/FeedbackResponders.cpp
  standin/HomeResponders.cpp
  standin/MallService.cpp
  standin/NumberToolResponders.cpp
  standin/RealnameRegistry.cpp
  standin/TableFamily.cpp
)
