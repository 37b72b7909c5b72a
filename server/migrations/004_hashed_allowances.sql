-- The allowances are now kept under a keyed hash of the client's address prefix instead of the prefix
-- itself: the rows made before are dropped, so that no client address stays on disk (their clients start
-- with a full allowance once).
DELETE FROM allowances;
