-- Keyed by (day, user), each participation went into a random place of a tree of millions of rows: the
-- writer's slowest step, and a page of its own to rewrite in the log at each commit. Without a key they are
-- appended in the order they come, a few pages per batch. The once-per-day rule is kept by the one server
-- that writes participations to the file (it takes a lock beside it), which reads the open days' users at
-- its first batch. Every row is kept.
CREATE TABLE participations_arrived (
    day TEXT NOT NULL,
    user_id TEXT NOT NULL,
    country TEXT NOT NULL,
    city TEXT NOT NULL
);
INSERT INTO participations_arrived (day, user_id, country, city)
    SELECT day, user_id, country, city FROM participations;
DROP TABLE participations;
ALTER TABLE participations_arrived RENAME TO participations;
