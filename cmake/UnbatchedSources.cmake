# Sources compiled on their own even where their target is compiled in batches
# (project_batches): each defines a helper (a function, type or constant in an anonymous
# namespace) under a name another source of its target uses too. Giving such a helper a name
# of its own lets its file join a batch again.
set(PROJECT_UNBATCHED_SOURCES
  content/activities/DetailListViewController.cpp
  content/activities/DialogboxViewController.cpp
  content/activities/LotteryViewController.cpp
  content/feedback/FeedbackViewController.cpp
  content/notices/GMSViewController.cpp
  content/notices/NewsViewController.cpp
  content/share/ShareAppViewController.cpp
  content/web/SpecialZoneDetailViewController.cpp
  content/web/SpecialZoneViewController.cpp
  mall/frame/base/ROZavuHDAdvertisementVC.cpp
  mall/frame/base/ROZavuHDFrameViewController.cpp
  places/afterpoints/AfterpointViewController.cpp
  places/halls/HallWlanDetailViewController.cpp
  places/halls/HallWlanViewController.cpp
  places/numbers/RegularTelephoneViewController.cpp
  places/roaming/internationalRoamingViewController.cpp
  queries/bills/M3billHistoryViewController.cpp
  queries/bills/MyInfoViewController.cpp
  queries/business/BussinessViewController.cpp
  queries/detail/DetailPresentViewController.cpp
  queries/itemised/NoticeCell.cpp
  queries/itemised/NoticeDetailViewController.cpp
  queries/itemised/NoticeViewController.cpp
  queries/package/M3UserBussinessViewController.cpp
  shell/more/MoreViewController.cpp
  shell/more/SettingViewController.cpp
  shell/query/QueryViewController.cpp
  shell/realname/RealnameRegisterViewController.cpp
  shell/realname/TakePhotoViewController.cpp
  shell/search/SearchViewController.cpp
)
