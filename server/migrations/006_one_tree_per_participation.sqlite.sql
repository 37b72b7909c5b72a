-- A participation was three rows: in the table, in its key's index and in the index by day. Keyed by day
-- first and without a row id, it is one row in one tree: the key is still the once-per-day rule, and it
-- serves the deletion by day as well. The counts lose their row id too, since a batch updates one count
-- per city. Rows are copied over in key order.
CREATE TABLE participations_keyed (
    day TEXT NOT NULL,
    user_id TEXT NOT NULL,
    country TEXT NOT NULL,
    city TEXT NOT NULL,
    PRIMARY KEY (day, user_id)
) WITHOUT ROWID;
INSERT INTO participations_keyed (day, user_id, country, city)
    SELECT day, user_id, country, city FROM participations ORDER BY day, user_id;
DROP TABLE participations;
ALTER TABLE participations_keyed RENAME TO participations;

CREATE TABLE counts_keyed (
    day TEXT NOT NULL,
    country TEXT NOT NULL,
    city TEXT NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (day, country, city)
) WITHOUT ROWID;
INSERT INTO counts_keyed (day, country, city, n)
    SELECT day, country, city, n FROM counts ORDER BY day, country, city;
DROP TABLE counts;
ALTER TABLE counts_keyed RENAME TO counts;
