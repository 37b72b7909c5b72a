-- The first schema. Written in the SQL that SQLite and PostgreSQL share, so that one file serves both.
-- Days are ISO text (yyyy-mm-dd): they sort and range-scan as text. Country and city names are stored in
-- the form the app sends them (apostrophes as blanks), except in the published tables, which keep them.

CREATE TABLE users (
    id TEXT PRIMARY KEY,
    country TEXT NOT NULL,
    created_at BIGINT NOT NULL
);

-- One row per user and day: the primary key is the once-per-day rule.
CREATE TABLE participations (
    user_id TEXT NOT NULL,
    day TEXT NOT NULL,
    country TEXT NOT NULL,
    city TEXT NOT NULL,
    PRIMARY KEY (user_id, day)
);

-- Participations per (day, country, city), kept in step with participations in the same transaction.
-- A batch adds its sum per city in one statement, so a busy city costs one row update per batch. The day
-- leads the key: the periodic refresh reads the last few days as one range.
CREATE TABLE counts (
    day TEXT NOT NULL,
    country TEXT NOT NULL,
    city TEXT NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (day, country, city)
);

CREATE TABLE contacts (
    received_at BIGINT NOT NULL,
    sender TEXT NOT NULL,
    subject TEXT NOT NULL,
    message TEXT NOT NULL
);

-- Published data, managed by the admin command.
CREATE TABLE countries (
    name TEXT PRIMARY KEY
);

CREATE TABLE protest_days (
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    PRIMARY KEY (country, day)
);

CREATE TABLE cities (
    country TEXT NOT NULL,
    line TEXT NOT NULL,
    position BIGINT NOT NULL,
    PRIMARY KEY (country, line)
);

CREATE TABLE simulated_figures (
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    city TEXT NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (country, day, city)
);

CREATE TABLE settings (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
