-- The participations' key leads with the day: it is still the once-per-day rule, and it serves the
-- deletion by day, so the index by day goes and each participation updates one index fewer.
ALTER TABLE participations DROP CONSTRAINT participations_pkey;
ALTER TABLE participations ADD PRIMARY KEY (day, user_id);
DROP INDEX participations_by_day;
