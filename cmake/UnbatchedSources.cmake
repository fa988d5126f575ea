# Sources compiled on their own even where their target is compiled in batches
# (project_batches): each would define a helper (a function, type or constant in an anonymous
# namespace) under a name another source of its target uses too. None is listed: every
# file-local helper has a name of its own, so that all the sources of a target compile even in
# one batch (PROJECT_BATCH_SIZE=0). A file listed here is compiled alone, at the cost of a
# batch of its own.
set(PROJECT_UNBATCHED_SOURCES)
