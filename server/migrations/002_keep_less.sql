-- Keep only what the job needs.
-- A user is kept with the day of registration (Unix seconds at 00:00 UTC), not the second.
UPDATE users SET created_at = created_at - created_at % 86400;

-- Contact messages: an id the mailer marks its work by, when a message was handed over (mailed, or listed
-- by the admin; it is deleted some days later), and until when a mailer holds it (Unix seconds).
ALTER TABLE contacts ADD COLUMN id BIGINT;
ALTER TABLE contacts ADD COLUMN handed_at BIGINT;
ALTER TABLE contacts ADD COLUMN claimed_until BIGINT NOT NULL DEFAULT 0;
-- Messages stored before were mailed or listed when they came: they count as handed over then.
UPDATE contacts SET handed_at = received_at;
CREATE UNIQUE INDEX contacts_by_id ON contacts (id);
CREATE INDEX contacts_by_handed ON contacts (handed_at);

-- The links of users to days that take no participation any more are deleted by day.
CREATE INDEX participations_by_day ON participations (day);
