-- The new-user allowance of each client address prefix, shared by every server on the database, so that
-- behind N servers a client still gets it once, and a restart does not fill it again. In 1/3600 of a new
-- id (see the store's statements); rows untouched for an hour are full again and are deleted.
CREATE TABLE allowances (
    prefix TEXT PRIMARY KEY,
    units BIGINT NOT NULL,
    at BIGINT NOT NULL
);
