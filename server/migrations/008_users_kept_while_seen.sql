-- A user is kept only while it is used: the day it was last seen (registered or took part, Unix seconds at
-- 00:00 UTC) replaces the day of registration, which nothing needs once that is known. Users not seen for a
-- long time are deleted by that day, hence its index.
ALTER TABLE users RENAME COLUMN created_at TO seen_at;
CREATE INDEX users_by_seen ON users (seen_at);
